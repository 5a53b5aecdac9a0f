/*
 * Runs the update and the single-file download over an FTP client passed in by the caller. Both
 * open their session through open_session, and each path after a successful opening closes it
 * again. check_for_update clears what an earlier run left, records the server's list, downloads
 * the chosen file and lets it stay only if it is newer and its signature verifies.
 * start_installation belongs after a check that ended as due, since it starts the updater on the
 * file left in place. Failures come back as messages or an error text for the window to show.
 */
#include "maintenance/update/update_session.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "maintenance/update/update_names.h"
#include "maintenance/update/update_rules.h"
#include "maintenance/update/update_signature.h"
#include "platform/atomic_file.h"
#include "store/file/vfs.h"

namespace balnex::maintenance::update {

namespace fs = std::filesystem;

namespace {

std::string_view open_failure_text(platform::ftp_failure failure) {
  switch (failure) {
    case platform::ftp_failure::login_denied:
      return "Hibás FTP jelszó.";
    case platform::ftp_failure::unreachable:
      return "Nincs FTP kapcsolat.";
    case platform::ftp_failure::timeout:
      return "Nincs Internet.";
    case platform::ftp_failure::no_tls:
      return "A szerver nem ad hiteles titkosított (TLS) kapcsolatot, a jelszó nem küldhető el.";
    default:
      return "Ismeretlen hiba.";
  }
}

void remove_quietly(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

void tell(const update_notice& notice, const std::string& text) {
  // The notice defaults to an empty function, and calling one would throw std::bad_function_call.
  if (notice) notice(text);
}

update_message work_tables_refused(const std::exception& refused) {
  return {"Sikertelen!",
          std::string("A frissítés munkatáblái (exenevek, sexenevek) nem készíthetők el:\n") +
              refused.what(),
          message_icon::exclamation};
}

}  // namespace

platform::ftp_settings session_settings(const connection_settings& connection,
                                        const installation_settings& installation) {
  platform::ftp_settings s;
  // The settings can come straight from text files, where a closing line break would otherwise
  // become part of the host, user or password.
  s.host = trimmed(connection.server);
  s.user = trimmed(connection.user);
  s.password = trimmed(connection.password);
  s.tls = installation.plain_ftp ? platform::ftp_tls::off : platform::ftp_tls::required;
  s.ca_file = installation.ca_file;
  return s;
}

std::optional<update_message> open_session(platform::ftp_client& client,
                                           const connection_settings& connection,
                                           const installation_settings& installation,
                                           const update_notice& notice) {
  tell(notice, "FTP megnyitása...");
  if (auto error = client.open(session_settings(connection, installation))) {
    return update_message{"A szerver nem elérhető!", std::string(open_failure_text(error->failure)),
                          message_icon::exclamation};
  }
  // As with open, a value that tests true is the failure. The session is already open by now, so
  // it has to be closed before leaving.
  if (client.change_folder(trimmed(connection.folder))) {
    client.close();
    return update_message{"Sikertelen!", "Hiányzó könyvtár: FTP/LETBALNEX!",
                          message_icon::exclamation};
  }
  return std::nullopt;
}

// The outcome starts as failed, so an early return needs to add only its message. Past the
// download there are three other ends: nothing_newer, refused and due.
update_check check_for_update(platform::ftp_client& client, const fs::path& program_folder,
                              const connection_settings& connection,
                              const installation_settings& installation,
                              const update_notice& notice) {
  update_check check;
  auto say = [&check](update_message m) { check.messages.push_back(std::move(m)); };
  const fs::path updater = program_folder / updater_file_name;
  std::error_code ec;
  // Tested before any file is deleted or the server is asked, so a folder without the updater
  // stays untouched. With ec an error counts as missing instead of throwing.
  if (!fs::exists(updater, ec)) {
    say({updater.string(), "Hiányzó modul!", message_icon::exclamation});
    return check;
  }
  std::optional<std::string> aktver;
  // A missing file leaves aktver empty, which installed_version turns into "0000", so a found
  // "0412" is then due.
  if (std::ifstream in(program_folder / version_file_name, std::ios::binary); in) {
    aktver.emplace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  const std::string installed = installed_version(aktver);

  const fs::path downloaded = program_folder / downloaded_file_name;
  const fs::path signature =
      program_folder / (std::string(downloaded_file_name) + std::string(signature_suffix));
  // Files left by an earlier run go first, so that what lies under these names later comes from
  // this run.
  remove_quietly(downloaded);
  remove_quietly(signature);
  try {
    // Done before the session opens: a folder that refuses the tables stops the check without a
    // connection, and a failed connection leaves the tables empty instead of with old names.
    erase_update_names(program_folder);
  } catch (const std::system_error& refused) {
    say(work_tables_refused(refused));
    return check;
  } catch (const store::store_error& refused) {
    say(work_tables_refused(refused));
    return check;
  }

  if (auto failure = open_session(client, connection, installation, notice)) {
    say(std::move(*failure));
    return check;
  }
  tell(notice, "Verzió keresése...");
  const auto listing = client.list(update_pattern);
  std::optional<std::string> chosen;
  try {
    // A failed listing leaves chosen empty and so ends in the same message as a server without
    // updates.
    if (!listing.error) chosen = record_update_names(program_folder, listing.names);
  } catch (const std::system_error& refused) {
    client.close();
    say(work_tables_refused(refused));
    return check;
  } catch (const store::store_error& refused) {
    client.close();
    say(work_tables_refused(refused));
    return check;
  }
  if (!chosen) {
    client.close();
    say({"", "Nincs programfrissítés az FTP-szerveren!", message_icon::exclamation});
    return check;
  }
  check.version = *version_of(*chosen);

  // Despite its name, fetched holds the failure: empty means the file arrived. The download comes
  // before the version comparison, so even an update that is not newer is fetched and then
  // deleted.
  const auto fetched = client.download(*chosen, downloaded);
  // With "0412" installed and "0412" found, a complete download ends here. A failed one passes on
  // even when it is not newer, and ends as too large or as refused. Below this point an empty
  // fetched therefore also means that the version is due.
  if (!fetched && !update_is_due(check.version, installed)) {
    remove_quietly(downloaded);
    client.close();
    check.outcome = update_check::result::nothing_newer;
    say({"", "Nincs újabb programfrissítés!", message_icon::exclamation});
    return check;
  }
  if (fetched && fetched->failure == platform::ftp_failure::too_large) {
    client.close();
    say({"Sikertelen!", "A frissítés túl nagy, nem tölthető le.", message_icon::exclamation});
    return check;
  }
  // A missing signature file is told by the check itself.
  if (!fetched) (void)client.download(*chosen + std::string(signature_suffix), signature);
  // The rest works on local files alone, so the connection is not held while a large file is
  // verified.
  client.close();
  // After a failed download check_signature is not called; unreadable stands for it, so the
  // refusal below covers both cases.
  const signature_check verdict =
      fetched ? signature_check::unreadable
              : check_signature(downloaded, signature, installation.public_key);
  if (verdict != signature_check::valid) {
    // The program goes as well as its signature, so that a file that did not verify is not left
    // under the name the updater takes.
    remove_quietly(downloaded);
    remove_quietly(signature);
    check.outcome = update_check::result::refused;
    say({"Sikertelen!", std::string(refusal_text(verdict)), message_icon::stop});
    return check;
  }
  // The signature has served its purpose; the verified program stays for start_installation.
  remove_quietly(signature);
  check.outcome = update_check::result::due;
  return check;
}

bool start_installation(platform::process_launcher& launcher, const fs::path& program_folder,
                        const std::string& version, std::string& error) {
  // The updater gets this process's id and the program folder both as an argument and as its
  // working folder.
  const platform::command_line command(
      program_folder / updater_file_name,
      {"--varj", std::to_string(::getpid()), "--mappa", program_folder.string()}, program_folder);
  const auto started = launcher.run(command, platform::window_style::normal, false);
  if (!started.started) {
    error = started.error;
    return false;
  }
  // Written only after the start succeeded: otherwise a failed start would leave aktver.txt naming
  // a version that was never installed, and the next check would find nothing newer. When this
  // write fails the result is false too, although the updater is already running.
  try {
    platform::write_file_atomically(program_folder / version_file_name, version);
  } catch (const std::system_error& refused) {
    error = refused.what();
    return false;
  }
  return true;
}

std::vector<update_message> download_named_file(platform::ftp_client& client,
                                                const connection_settings& connection,
                                                const installation_settings& installation,
                                                std::string_view file_name,
                                                const fs::path& target_folder,
                                                const update_notice& notice) {
  std::vector<update_message> messages;
  const std::string name = trimmed(file_name);
  // An empty name is answered before a session is opened.
  if (name.empty()) return {{"", "Nincs fájlnév!", message_icon::stop}};
  if (auto failure = open_session(client, connection, installation, notice)) {
    messages.push_back(std::move(*failure));
    return messages;
  }
  // Only a file of the remote folder, and only into the target folder: a
  // typed name with a folder in it could write anywhere.
  const bool plain_name = name.find_first_of("/\\") == std::string::npos && name != "." &&
                          name != "..";
  // Joining with an absolute name would discard target_folder altogether: "/tmp/x" gives "/tmp/x".
  const fs::path target = target_folder / name;
  // For a name that is not plain, && stops before the download, so target is never written and the
  // user gets the ordinary failure message.
  const bool fetched = plain_name && !client.download(name, target);
  client.close();
  std::error_code ec;
  // Success from the client is not enough; the file must also be there.
  if (fetched && fs::exists(target, ec)) {
    messages.push_back({"", "Sikeres letöltés", message_icon::information});
  } else {
    messages.push_back({"", "A letöltés nem sikerült!", message_icon::exclamation});
  }
  return messages;
}

}  // namespace balnex::maintenance::update
