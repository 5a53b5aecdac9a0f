// update_session: what "Letöltés és frissítés" and "Letöltés" do, over an
// ftp_client and a process launcher, without a window: each step returns
// the messages the window shows, in order.
//
// A program update is downloaded as balnex_24_uj beside the program, with
// its signature (balnex_24_uj.sig); it is handed to execopy only when the
// signature verifies, otherwise both files are deleted and the user is
// told why. A download that leaves no file is no update either: there is
// nothing whose signature could verify.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "maintenance/update/update_settings.h"
#include "platform/drives.h"
#include "platform/ftp_client.h"
#include "platform/process_launcher.h"

namespace balnex::maintenance::update {

enum class message_icon { exclamation, stop, information };

struct update_message {
  std::string title;
  std::string text;
  message_icon icon = message_icon::exclamation;
  bool operator==(const update_message&) const = default;
};

// A self-closing progress message ("FTP megnyitása...", "Verzió
// keresése..."), shown while the step it names runs.
using update_notice = std::function<void(const std::string&)>;

// Shown before a session opens when the installation asks for plain FTP.
inline constexpr std::string_view plain_ftp_warning =
    "Figyelem: a kapcsolat titkosítás nélküli (FTP TLS nélkül), a jelszó olvashatóan halad "
    "át a hálózaton.";

// The ftp settings of a session: TLS unless the installation says
// otherwise, the certificate file it names.
platform::ftp_settings session_settings(const connection_settings& connection,
                                        const installation_settings& installation);

// Opens the session ("FTP megnyitása..." told first) and enters the remote
// folder; the message of a failure (the session is then closed), nullopt on
// success.
std::optional<update_message> open_session(platform::ftp_client& client,
                                           const connection_settings& connection,
                                           const installation_settings& installation,
                                           const update_notice& notice = {});

struct update_check {
  enum class result { failed, nothing_newer, refused, due } outcome = result::failed;
  std::string version;                  // "Frissítés verziója:"
  std::vector<update_message> messages;  // in the order shown
};

// Steps 1 to 6 of the update: execopy there, the work tables exenevek and
// sexenevek made anew (update_names.h), the session opened, "Verzió
// keresése..." told while the server lists its updates, version found,
// downloaded, newer than aktver.txt and signed. On `due` balnex_24_uj is in
// place.
update_check check_for_update(platform::ftp_client& client,
                              const std::filesystem::path& program_folder,
                              const connection_settings& connection,
                              const installation_settings& installation,
                              const update_notice& notice = {});

// The due update handed on: execopy started (told the id of this program
// and its folder), and on success the version written into aktver.txt.
// False, with the message, when execopy did not start.
bool start_installation(platform::process_launcher& launcher,
                        const std::filesystem::path& program_folder, const std::string& version,
                        std::string& error);

// "Letöltés": the named file of the remote folder into `target_folder`
// (a folder of this machine); the messages shown.
std::vector<update_message> download_named_file(platform::ftp_client& client,
                                                const connection_settings& connection,
                                                const installation_settings& installation,
                                                std::string_view file_name,
                                                const std::filesystem::path& target_folder,
                                                const update_notice& notice = {});

}  // namespace balnex::maintenance::update
