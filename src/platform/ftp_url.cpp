/*
 * Checks server text against small sets of ASCII characters, splits folder text into a list of
 * names, and encodes such a list into the path of an address. Separators are written by
 * ftp_url_path itself, so a "/" inside a file name comes out as "%2F" and cannot start a new
 * level.
 */
#include "platform/ftp_url.h"

namespace balnex::platform {

namespace {

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_host_name(std::string_view host) {
  if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.') {
    return false;
  }
  for (const char c : host) {
    if (!is_ascii_alnum(c) && c != '-' && c != '.' && c != '_') return false;
  }
  return true;
}

bool is_bracketed_ipv6(std::string_view host) {
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  for (const char c : host.substr(1, host.size() - 2)) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != ':' && c != '.') return false;
  }
  return true;
}

// Works byte by byte, so a character of several UTF-8 bytes becomes several escapes; a blank
// (0x20) becomes "%20".
void append_encoded(std::string& out, std::string_view name) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (const char c : name) {
    if (is_ascii_alnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      // Plain char may be signed; without the cast a byte such as 0xC3 could give a negative index
      // into hex.
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0x0f];
    }
  }
}

}  // namespace

std::optional<std::string> ftp_server_url(std::string_view host, int port) {
  if (port < 1 || port > 65535) return std::nullopt;
  if (!is_host_name(host) && !is_bracketed_ipv6(host)) return std::nullopt;
  return "ftp://" + std::string(host) + ":" + std::to_string(port);
}

std::vector<std::string> ftp_enter(const std::vector<std::string>& current,
                                   std::string_view folder) {
  std::vector<std::string> result;
  // With current {"x"}, "a//b" gives {"x", "a", "b"} and "/a" gives {"a"}. A ".." is kept like any
  // other name.
  if (!folder.starts_with('/')) result = current;
  while (!folder.empty()) {
    const std::size_t slash = folder.find('/');
    const std::string_view name = folder.substr(0, slash);
    if (!name.empty() && name != ".") result.emplace_back(name);
    if (slash == std::string_view::npos) break;
    folder.remove_prefix(slash + 1);
  }
  return result;
}

std::string ftp_url_path(const std::vector<std::string>& folder, std::string_view file_name) {
  std::string path = "/";
  for (const auto& name : folder) {
    append_encoded(path, name);
    path += '/';
  }
  append_encoded(path, file_name);
  return path;
}

}  // namespace balnex::platform
