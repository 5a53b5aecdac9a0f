// The hand-over to the fund's e-reporting client c:\ejelent\ejelent.exe,
// which does the sending: the parameter file c:\ejelent\ejelent.txt, the
// start of the client, and "E_jelent alapállapot" on the client's table.
//
// The parameter file holds five lines, each ended by a single CR: the
// e-report user name, the password in plain text (the client must read
// it), the company folder without its closing separator, the settlement
// code and the company name, in code page 1250 as the client's system
// writes text. Because of the password it is made readable by its owner
// only (0600) and written in one go (platform::atomic_file); where the
// program waits for the client (the settlement window's e-report button)
// it is deleted as soon as the client has ended. The menu window starts the
// client without waiting and cannot know when the client has read it: the
// file then stays, owner-only, until the next hand-over replaces it.
//
// The password comes from the company record through
// masterdata::e_report_password::for_hand_over(); when it cannot be opened
// its refusal is shown and nothing is written. A missing client shows
// "c:\ejelent\ejelent.exe" (stop icon, title "Hiányzó komponens!") and
// writes nothing. Fixed paths go through the drive map, so tests point
// c:\ejelent at a folder of their own. Failures of the folder or of the
// start are shown here, never thrown.
#pragma once

#include <string>
#include <string_view>

#include "routines/message_box.h"

namespace balnex::masterdata {
class e_report_password;
}
namespace balnex::platform {
class drives;
class process_launcher;
}  // namespace balnex::platform
namespace balnex::store {
class work_areas;
}

namespace balnex::settlement {

inline constexpr std::string_view ejelent_program = "c:\\ejelent\\ejelent.exe";
inline constexpr std::string_view ejelent_parameters = "c:\\ejelent\\ejelent.txt";
inline constexpr std::string_view ejelent_table = "c:\\ejelent\\ejelent.dbf";

// The company record's values for the client, UTF-8.
struct e_report_company {
  std::string ejelnev;   // ceg.ejelnev
  std::string ejelpass;  // ceg.ejelpass as stored (sealed)
  std::string tbutv;     // the company folder, as the environment holds it
  std::string tbkod;     // plain six digits
  std::string gyfnev;    // plain company name
};

// The five lines, each trimmed and ended by CR; line 3 without one closing
// separator. UTF-8 (the file holds it in code page 1250).
std::string parameter_file_text(std::string_view user, std::string_view password,
                                std::string_view folder, std::string_view tbkod,
                                std::string_view gyfnev);

struct e_report_services {
  platform::drives& drives;
  platform::process_launcher& launcher;
  message_box& box;
  const masterdata::e_report_password& passwords;
};

enum class hand_over_result {
  client_missing,    // message shown, nothing written
  password_refused,  // the stored password cannot be opened: its message shown
  not_written,       // the folder refused the parameter file: message shown
  not_started,       // the client did not start: message shown
  started,           // started without waiting
  ended,             // started, waited for and ended
};

// The e-report button of the settlement window: the parameter file, the
// client started maximised and waited for, the parameter file deleted.
hand_over_result hand_over_and_wait(const e_report_company& company,
                                    const e_report_services& with);

// "E-Jelentés" of the menu window: the same, started in a normal window
// without waiting.
hand_over_result start_client(const e_report_company& company, const e_report_services& with);

enum class reset_result {
  no_table,     // c:\ejelent\ejelent.dbf does not exist: nothing happens
  cannot_open,  // in use (by the client) or not a table: the window closes
  reset,
};

struct reset_outcome {
  reset_result result = reset_result::no_table;
  int deleted = 0;
};

// "E_jelent alapállapot": marks as deleted every row of the client's table
// whose status `sta` is blank or "1".
reset_outcome reset_client_table(store::work_areas& areas, platform::drives& drives);

}  // namespace balnex::settlement
