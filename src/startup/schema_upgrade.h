// The schema upgrade of a settlement-code folder's tables (start-up step
// 16, and the exchange dates of step 24): columns that older releases did
// not have are added, narrow ones widened with their data kept, and the
// new columns filled where the old data gives their value.
//
// Every step looks at the columns first and does nothing to a table that
// has them all, so it runs at every start and brings a folder copied in
// from an older installation to the current layout. Upgrades that add and
// fill columns put the result in place in one rename (table_upgrade_copy.h),
// so an interrupted start never leaves an added column unfilled. The
// caller holds the folder's tables for its own use (use_guard on ceg).
#pragma once

#include <filesystem>

#include "store/table/table.h"

namespace balnex {

struct upgrade_context {
  store::vfs& fs;
  std::filesystem::path folder;  // the code folder as spelled on disk
  store::table_options options;
};

// Each returns true when it changed the table's file.

// ceg: besor T 1; ejelpass widened to T 120 (the sealed password) when
// narrower, its value kept.
bool upgrade_ceg(const upgrade_context& c);
// forgdat, when far is missing: far, tbar, tbft N(12,2), tbsz T 3, kvaft,
// etbft, terit N(12,2), afa T 3, jog N(1,0).
bool upgrade_forgdat(const upgrade_context& c);
// cikkek, when rfar is missing: r100ft, rfar, rtbar, rtbft N(12,2), rtbsz
// T 3, rr100ft, rr90ft N(12,2), rafa T 3, erv D; then in every record
// r100ft = tbar when r100, else 0; rfar, rtbar, rtbft, rtbsz = far, tbar,
// tbft, tbsz; rr100ft = r100ft, rr90ft = r90ft, rafa = afa; erv = 2004.07.01.
bool upgrade_cikkek(const upgrade_context& c);
// forg, each when missing: folytat L, szpecs T 5, szjdat T 2, swazon T 3,
// vcikdat T 1, hely T 1, cito T 1, jnodatv L; pecset widened to 8 and
// szpecs to 6 when narrower; engszam T 25.
bool upgrade_forg(const upgrade_context& c);
// forgtet, each when missing: fttt T 9; fmenny N(3,0) filled from menny;
// tmenny N(3,0) filled from menny.
bool upgrade_forgtet(const upgrade_context& c);

// Steps 16.3 to 16.6 in order.
void upgrade_code_tables(const upgrade_context& c);

// ceg of the code 204749, which exchanges prescriptions: kidat, bedat D.
bool add_exchange_dates(const upgrade_context& c);

}  // namespace balnex
