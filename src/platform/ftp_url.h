// ftp_url: the addresses curl_ftp_client asks libcurl for.
//
// Server names, folders and file names come from settings files and from
// what the user types, so they are never pasted into an address as they
// are: the server must be a plain host name or address, and every folder
// and file name is percent-encoded, so no text can point the session at
// another server, smuggle in a user name or add a command. User name and
// password never go into an address at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace balnex::platform {

// "ftp://host:port"; nullopt when `host` is not a plain host name, an IPv4
// address or a bracketed IPv6 address, or the port is outside 1-65535.
std::optional<std::string> ftp_server_url(std::string_view host, int port);

// The folder reached from `current` (names from the starting folder) by
// entering `folder`: from the starting folder when it begins with "/",
// otherwise below `current`. Empty names and "." are dropped.
std::vector<std::string> ftp_enter(const std::vector<std::string>& current,
                                   std::string_view folder);

// The path part of an address: "/" and each name percent-encoded, with a
// closing "/" (a folder) or followed by `file_name` (a file).
std::string ftp_url_path(const std::vector<std::string>& folder, std::string_view file_name = {});

}  // namespace balnex::platform
