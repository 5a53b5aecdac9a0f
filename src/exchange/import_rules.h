// import_rules: the prescription import "Vények fogadása" without its
// window: rcpsor where it is missing, the check of the drive, the copies of
// the medium into AKFOG, the checks of the copies, the new serials, and
// the append to the company's tables.
//
// Every incoming prescription gets a serial after the highest local one,
// carried first in rcpsor (numbering) and then swapped into sorszam, so
// that rcpsor keeps the serial it had at the sending site. Item and
// occasion rows of a prescription that is not on the medium end with an
// empty serial and are left out.
//
// The append of all incoming prescriptions, their items and occasions and
// ceg.bedat is one transaction of the code's container: a failure at any
// moment, a killed program included, leaves the local tables as they were.
// Before it only the copies in AKFOG (and an added rcpsor column) change.
//
// REQUIRES for run_import: `areas` has the code's container as its current
// one, no transaction open, and forg, forgtet, forgdat (exclusive) and ceg
// open under those aliases. Messages go through the message box; the
// progress of the numbering through import_progress. Failures of the store
// or the files that the steps do not answer themselves throw. Qt-free.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drives.h"
#include "routines/date.h"
#include "routines/message_box.h"
#include "store/cursor/work_area.h"

namespace balnex::exchange {

// Adds rcpsor C(6) to the area's table when it has no such field (the
// table must be in exclusive use). True when it was added.
bool add_rcpsor(store::work_area& area);

enum class drive_state {
  blank,    // no drive chosen: "OK" stays disabled
  gave_up,  // the operator cancelled the diskette prompt
  missing,  // a file of the medium is missing (told): the window closes
  ready,    // "OK" may run
};
// The drive check: for A: the diskette prompt and DISKREADY; then the six
// files of the medium in the drive's folder, FORG, FORGTET, FORGDAT in
// order, each table before its index.
drive_state check_import_drive(platform::drives& d, message_box& box, const std::string& drvout);

class import_progress {
 public:
  virtual ~import_progress() = default;
  virtual void begin(std::string_view title) = 0;
  // `text` for the line; done of total for the bar.
  virtual void step(std::string_view text, int done, int total) = 0;
  virtual void end() = 0;
};
import_progress& silent_import_progress();

inline constexpr std::string_view numbering_title = "Bejövő vények feldolgozása";
// "Tételszám :      3 -      3 -     10"
std::string numbering_text(int done, int total);
// "Vény db:     3  ebből már létező:     1"
std::string count_line(int count, int existing);

struct import_request {
  std::filesystem::path medium_folder;  // the drive's folder
  std::filesystem::path akfog;          // kurdir / AKFOG
  Date bedat;                           // ceg.bedat before the import
};

enum class import_outcome {
  done,      // appended, bedat stored, the copies deleted
  declined,  // the operator answered No to the repeated date
  failed,    // a step refused (told): the window closes
};

struct import_result {
  import_outcome outcome = import_outcome::failed;
  int count = 0, existing = 0;
  Date import_date;
};

// "OK": steps 1 to 7. `info` receives the count line after each
// prescription.
import_result run_import(store::work_areas& areas, const import_request& request,
                         message_box& box, import_progress& progress,
                         const std::function<void(const std::string&)>& info = {});

}  // namespace balnex::exchange
