// export_rules: the prescription export "Vények kimentése" without its
// window: the checks of the date, the check of the chosen drive, the
// writing of the medium and ceg.kidat.
//
// The medium holds the prescriptions of one record date (forg.datum) and
// the items and occasion rows whose serial, read as a number, lies between
// the lowest and the highest serial of those prescriptions; so rows of a
// prescription of another date whose serial falls inside go too (the
// import leaves them out). Deleted rows stay behind. Each table keeps every
// field of the company table in its order and width.
//
// Writing: each table and its index are made under a staging name
// ("~FORG.DBF", "~FORG.CDX") in the drive's folder, synced, and only then
// renamed over the real names, index first; so a drive that fails or fills
// up never leaves a half-written table under the real name (at worst an
// old index beside a new table, which the engine finds and rebuilds).
// Failures of the drive throw (store::store_error,
// std::filesystem::filesystem_error); the window tells them. Qt-free.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/drives.h"
#include "routines/date.h"
#include "routines/message_box.h"
#include "store/index/tagged_table.h"

namespace balnex::exchange {

struct export_tables {
  store::tagged_table& forg;     // needs its tag datum
  store::tagged_table& forgtet;  // needs its tag sorszam
  store::tagged_table& forgdat;  // needs its tag sorszam
};

struct export_range {
  Date datum;
  int tol = 0, ig = 0;  // the lowest and the highest serial of that date
};

// The answer to leaving the date box: a refusal to show (keep_focus: the
// cursor stays in the box), or the range to export.
struct date_verdict {
  std::optional<message> refusal;
  bool keep_focus = false;
  std::optional<export_range> range;
};
date_verdict check_export_date(export_tables& t, Date datum);

// The check of a chosen drive before "OK" is offered: for A: the request
// for an empty diskette, DISKREADY and DISKFREE; false when the operator
// gave up. Any other drive passes.
bool check_export_drive(platform::drives& d, message_box& box, char letter);

// Writes FORG, FORGTET and FORGDAT with their index files into `folder`,
// replacing files of those names (in any letter case).
void write_medium(store::vfs& fs, export_tables& t, const export_range& range,
                  const std::filesystem::path& folder);

// Stores the date into the field of the first company record (kidat after
// an export, bedat after an import).
void store_company_date(store::tagged_table& ceg, std::string_view field, Date value);

}  // namespace balnex::exchange
