// curl_ftp_client: ftp_client over libcurl.
//
// The session is one libcurl handle whose connection stays open between
// calls; libcurl logs in again by itself when the server has dropped an
// idle connection. The current folder is kept here and sent with each
// request, encoded (ftp_url.h). The password is set apart from the
// address, never logged (libcurl's verbose output stays off), removed
// from every error text, and wiped from memory when the session closes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ftp_client.h"

namespace balnex::platform {

class curl_ftp_client final : public ftp_client {
 public:
  curl_ftp_client();
  ~curl_ftp_client() override;
  curl_ftp_client(const curl_ftp_client&) = delete;
  curl_ftp_client& operator=(const curl_ftp_client&) = delete;

  ftp_status open(const ftp_settings& settings) override;
  ftp_status change_folder(std::string_view folder) override;
  ftp_listing list(std::string_view pattern) override;
  ftp_status download(std::string_view remote_name, const std::filesystem::path& target) override;
  void close() override;
  bool is_open() const override;

 private:
  struct session;
  void require_open(const char* operation) const;
  std::unique_ptr<session> session_;
};

}  // namespace balnex::platform
