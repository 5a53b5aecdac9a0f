// update_settings: where the online update finds its server.
//
// The four connection settings live in their own text files in the program
// folder (ftpszerver.txt, ftpkvt.txt, ftpuser.txt, ftppw.txt); the password
// file holds the password sealed under the installation's key balnex.key,
// as the company's e-report password is (platform/secret_store.h). A file
// that is missing gives the installation's default from balnex.ini:
//
//   FTPSZERVER=  the default server        FTPUSER=  the default user name
//   FTPPW=       the default password (sealed or, as shipped, plain)
//   FTPKULCS=    the maker's Ed25519 public key, 64 hexadecimal digits;
//                without it no downloaded program is installed
//   FTPTLS=N     plain FTP (the user is told each time); TLS otherwise
//   FTPCA=       a file of certificates to trust for a server whose
//                certificate no public authority signed
#pragma once

#include <filesystem>
#include <string>

namespace balnex::maintenance::update {

inline constexpr std::string_view default_remote_folder = "LETBALNEX";
inline constexpr std::string_view key_file_name = "balnex.key";

struct installation_settings {
  std::string server, user, password;
  std::string public_key;
  bool plain_ftp = false;
  std::filesystem::path ca_file;
};

struct connection_settings {
  std::string server, folder, user, password;
};

installation_settings read_installation_settings(const std::filesystem::path& ini_file);

// What the four boxes show. A password file that does not open (changed,
// or sealed under another key) gives an empty password.
connection_settings read_connection_settings(const std::filesystem::path& program_folder,
                                             const installation_settings& defaults);

// "Rögzít": the four settings trimmed, each written whole into its file
// (each file replaced at once, never half written), the password sealed.
// Throws std::filesystem::filesystem_error or secret_key_error when the
// folder refuses; the window tells the user.
void record_connection_settings(const std::filesystem::path& program_folder,
                                const connection_settings& settings);

}  // namespace balnex::maintenance::update
