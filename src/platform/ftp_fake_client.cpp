/*
 * Answers FTP calls from two in-memory tables, one of file contents and one of folder names, both
 * keyed by paths joined with "/". Paths go through ftp_enter and joined when stored and when
 * looked up, so "/a//b" and "a/./b" meet at the key "a/b". Changing folder, listing and
 * downloading first check for a session, then record the call, then take a scripted failure, and
 * only after that look at the tables.
 */
#include "platform/ftp_fake_client.h"

#include <stdexcept>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/ftp_url.h"
#include "platform/wildcard.h"

namespace balnex::platform {

namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string path;
  for (const auto& name : names) path += (path.empty() ? "" : "/") + name;
  return path;
}

}  // namespace

void fake_ftp_client::add_file(const std::string& path, std::string content) {
  auto names = ftp_enter({}, path);
  if (names.empty()) throw std::invalid_argument("fake_ftp_client: no file name in " + path);
  files_[joined(names)] = std::move(content);
  names.pop_back();
  // For "a/b/c.exe" this adds "a/b" and then "a", so change_folder can reach each level above the
  // file.
  for (; !names.empty(); names.pop_back()) folders_.insert(joined(names));
}

void fake_ftp_client::add_folder(const std::string& path) {
  for (auto names = ftp_enter({}, path); !names.empty(); names.pop_back()) {
    folders_.insert(joined(names));
  }
}

void fake_ftp_client::accept_login(std::string user, std::string password) {
  login_.emplace(std::move(user), std::move(password));
}

ftp_status fake_ftp_client::scripted_failure() {
  if (failures_.empty()) return std::nullopt;
  ftp_error error = std::move(failures_.front());
  failures_.pop_front();
  return error;
}

void fake_ftp_client::require_open(const char* operation) const {
  if (!open_) throw std::logic_error(std::string("FTP ") + operation + " without a session");
}

ftp_status fake_ftp_client::open(const ftp_settings& settings) {
  // An earlier session ends first, so a refused open leaves the client closed, and the record
  // shows "close" ahead of the new "open".
  close();
  calls_.push_back("open " + settings.host + ":" + std::to_string(settings.port) + " " +
                   settings.user);
  last_password_ = settings.password;
  if (auto failure = scripted_failure()) return failure;
  if (login_ && (login_->first != settings.user || login_->second != settings.password)) {
    return ftp_error{ftp_failure::login_denied, "Login denied (server answered 530)"};
  }
  open_ = true;
  folder_.clear();
  size_limit_ = settings.size_limit;
  return std::nullopt;
}

ftp_status fake_ftp_client::change_folder(std::string_view folder) {
  require_open("change folder");
  calls_.push_back("cd " + std::string(folder));
  if (auto failure = scripted_failure()) return failure;
  // The new folder is held apart until it is found, so a failed change leaves the current one in
  // place.
  auto wanted = ftp_enter(folder_, folder);
  if (!folders_.contains(joined(wanted))) {
    return ftp_error{ftp_failure::folder_missing, "No such folder: " + joined(wanted)};
  }
  folder_ = std::move(wanted);
  return std::nullopt;
}

ftp_listing fake_ftp_client::list(std::string_view pattern) {
  require_open("list");
  calls_.push_back("list " + std::string(pattern));
  ftp_listing listing;
  if ((listing.error = scripted_failure())) return listing;
  const std::string here = joined(folder_);
  // The closing "/" keeps "ab/x" out of a listing of "a"; in the starting folder the prefix is
  // empty and matches any path.
  const std::string prefix = here.empty() ? "" : here + "/";
  for (const auto& [path, content] : files_) {
    if (!path.starts_with(prefix)) continue;
    const std::string name = path.substr(prefix.size());
    // A "/" left in the name means the file lies in a deeper folder.
    if (name.find('/') == std::string::npos && matches_wildcard(name, pattern)) {
      listing.names.push_back(name);
    }
  }
  return listing;
}

ftp_status fake_ftp_client::download(std::string_view remote_name, const fs::path& target) {
  require_open("download");
  calls_.push_back("download " + std::string(remote_name) + " -> " + target.string());
  if (auto failure = scripted_failure()) return failure;
  const auto found = files_.find(joined(ftp_enter(folder_, remote_name)));
  if (found == files_.end()) {
    return ftp_error{ftp_failure::file_missing, "No such file: " + std::string(remote_name)};
  }
  // A file exactly at the limit passes; a larger one is refused before the target is touched.
  if (found->second.size() > size_limit_) {
    return ftp_error{ftp_failure::too_large, "Too large: " + std::string(remote_name)};
  }
  try {
    write_file_atomically(target, found->second, 0666);
  } catch (const std::system_error& refused) {
    return ftp_error{ftp_failure::other, refused.what()};
  }
  return std::nullopt;
}

void fake_ftp_client::close() {
  // Closing without a session records nothing, so open on a fresh client adds no "close".
  if (!open_) return;
  calls_.push_back("close");
  open_ = false;
  folder_.clear();
}

}  // namespace balnex::platform
