// fake_ftp_client: the ftp_client double for tests of the update window.
//
// Holds a server in memory: files by their path from the starting folder
// ("LETBALNEX/balnex_240412.exe"), folders made by the files in them or
// named on their own. Names on the server are case-sensitive, as on the
// usual server; patterns are not (as in the real client). It answers as
// the real client does: a login it was not told to accept is denied, a
// missing folder or file is reported, a download is written to the target
// only when complete. fail_next makes the next call fail as scripted
// (unreachable, timeout, ...). Every call is recorded without the password.
#pragma once

#include <deque>
#include <map>
#include <set>

#include "platform/ftp_client.h"

namespace balnex::platform {

class fake_ftp_client final : public ftp_client {
 public:
  void add_file(const std::string& path, std::string content);
  void add_folder(const std::string& path);
  // The only login the server takes; without this, any login is taken.
  void accept_login(std::string user, std::string password);
  // The next call (of any kind) answers with `error` and changes nothing.
  void fail_next(ftp_error error) { failures_.push_back(std::move(error)); }

  // "open host:port user", "cd folder", "list pattern",
  // "download name -> target", "close", in the order of the calls.
  const std::vector<std::string>& calls() const { return calls_; }
  // The password of the last open, for tests that check what was sent.
  const std::string& last_password() const { return last_password_; }

  ftp_status open(const ftp_settings& settings) override;
  ftp_status change_folder(std::string_view folder) override;
  ftp_listing list(std::string_view pattern) override;
  ftp_status download(std::string_view remote_name, const std::filesystem::path& target) override;
  void close() override;
  bool is_open() const override { return open_; }

 private:
  ftp_status scripted_failure();
  void require_open(const char* operation) const;

  std::map<std::string, std::string> files_;  // path -> content
  std::set<std::string> folders_{""};         // "" is the starting folder
  std::optional<std::pair<std::string, std::string>> login_;
  std::deque<ftp_error> failures_;
  std::vector<std::string> calls_;
  std::string last_password_;
  std::vector<std::string> folder_;
  std::uint64_t size_limit_ = 0;
  bool open_ = false;
};

}  // namespace balnex::platform
