/*
 * Reads and writes the settings that tell the update where its server is. The installation's
 * settings are read first and passed in as defaults; a connection file that can be read takes
 * precedence over them, one by one. Passwords pass through the secret store under the key file
 * beside the settings, opened on reading and sealed on writing.
 */
#include "maintenance/update/update_settings.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "maintenance/update/update_rules.h"
#include "platform/atomic_file.h"
#include "platform/secret_store.h"
#include "routines/settings_file.h"

namespace balnex::maintenance::update {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // No value means the file could not be opened; an empty file gives an empty text, which value_or
  // keeps instead of the default.
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text;
}

}  // namespace

installation_settings read_installation_settings(const fs::path& ini_file) {
  installation_settings s;
  s.server = trimmed(GETINI(ini_file, "FTPSZERVER"));
  s.user = trimmed(GETINI(ini_file, "FTPUSER"));
  s.password = trimmed(GETINI(ini_file, "FTPPW"));
  s.public_key = trimmed(GETINI(ini_file, "FTPKULCS"));
  const std::string tls = trimmed(GETINI(ini_file, "FTPTLS"));
  // Only "N" or "n" turns TLS off; a missing or mistyped value leaves it on.
  s.plain_ftp = tls == "N" || tls == "n";
  s.ca_file = trimmed(GETINI(ini_file, "FTPCA"));
  // A plain password passes unchanged. A sealed one without its key, or under another key, becomes
  // empty, so the sealed text is never sent as a password.
  if (platform::secret_store::is_sealed(s.password)) {
    const auto secrets = platform::secret_store::existing(ini_file.parent_path() / key_file_name);
    s.password = secrets ? secrets->open(s.password).value_or("") : "";
  }
  return s;
}

connection_settings read_connection_settings(const fs::path& program_folder,
                                             const installation_settings& defaults) {
  connection_settings s;
  s.server = read_text(program_folder / "ftpszerver.txt").value_or(defaults.server);
  s.folder = read_text(program_folder / "ftpkvt.txt").value_or(std::string(default_remote_folder));
  s.user = read_text(program_folder / "ftpuser.txt").value_or(defaults.user);
  if (const auto sealed = read_text(program_folder / "ftppw.txt")) {
    const auto secrets = platform::secret_store::existing(program_folder / key_file_name);
    s.password = secrets ? secrets->reveal(trimmed(*sealed)).value_or("") : "";
    // Without a key file a plain password still counts as typed, while a sealed one stays empty.
    if (!secrets && !platform::secret_store::is_sealed(trimmed(*sealed))) s.password = *sealed;
  } else {
    s.password = defaults.password;
  }
  return s;
}

void record_connection_settings(const fs::path& program_folder,
                                const connection_settings& settings) {
  // Key and sealing come before the first write, so if either throws, the four files are
  // untouched.
  const platform::secret_store secrets(program_folder / key_file_name);
  const std::string sealed = secrets.seal(trimmed(settings.password));
  platform::write_file_atomically(program_folder / "ftpszerver.txt", trimmed(settings.server));
  platform::write_file_atomically(program_folder / "ftpkvt.txt", trimmed(settings.folder));
  platform::write_file_atomically(program_folder / "ftpuser.txt", trimmed(settings.user));
  // Mode 0600 lets only the file's owner read or write the password file.
  platform::write_file_atomically(program_folder / "ftppw.txt", sealed, 0600);
}

}  // namespace balnex::maintenance::update
