// Closing a settlement period: tbzar moves to the period's end, one period
// per closing, never back over a period another desk closed meanwhile; the
// settlement folder is emptied of its files only.
#include <gtest/gtest.h>

#include <unistd.h>

#include "check_test_support.h"
#include "routines/period_routines.h"
#include "settlement/closing/settlement_closing.h"

namespace balnex::settlement::closing {
namespace {

using namespace check_testing;

// The tests read the period a desk would be offered, pass it to close_period as the period shown,
// and compare the outcome, the returned period and the stored tbzar. Both helpers take a session,
// so a second code_session on the same folder plays another desk. The last two tests leave the
// company record alone and run empty_settlement_folder over a temporary tree.
settlement_period period_of(code_folder& f, code_session& s) {
  settlement_period p;
  f.with_ceg([&](store::cursor& c) { p = current_period(c); }, &s);
  return p;
}

// The period shown comes from the caller and is not reread here, so a test can hand in one that
// has gone stale.
closing_result close_on(code_session& s, const settlement_period& shown) {
  store::work_area& ceg = s.areas->open({"ceg", "ceg"});
  const closing_result r = close_period(ceg, s.db.get(), shown);
  s.areas->close("ceg");
  return r;
}

TEST(Closing, EachClosingClosesThePeriodShownAndTheNextFollows) {
  struct case_ {
    const char* tbdb;
    Date tbzar;
    std::vector<settlement_period> periods;  // closed one after the other
  };
  // tbdb decides how a month is cut. With "2" and tbzar at 15 February 2024 the next period is the
  // 16th to the 29th, the leap day included; with "4" and 15 November it is the 16th to the 23rd,
  // then the 24th to the 30th.
  for (const case_& c :
       {case_{"1", day(2024, 9, 30),
              {{day(2024, 10, 1), day(2024, 10, 31)}, {day(2024, 11, 1), day(2024, 11, 30)}}},
        case_{"2", day(2024, 2, 15),
              {{day(2024, 2, 16), day(2024, 2, 29)}, {day(2024, 3, 1), day(2024, 3, 15)}}},
        case_{"4", day(2024, 11, 15),
              {{day(2024, 11, 16), day(2024, 11, 23)},
               {day(2024, 11, 24), day(2024, 11, 30)},
               {day(2024, 12, 1), day(2024, 12, 7)}}}}) {
    SCOPED_TRACE(c.tbdb);
    code_folder f(c.tbzar, c.tbdb);
    for (const settlement_period& expected : c.periods) {
      // Reading the period again each round, instead of carrying r.now over, shows that the stored
      // tbzar alone leads to the next period.
      const settlement_period shown = period_of(f, *f.desk);
      ASSERT_EQ(shown, expected);
      const closing_result r = close_on(*f.desk, shown);
      EXPECT_EQ(r.outcome, closing_outcome::closed);
      EXPECT_EQ(f.tbzar(), expected.datum2);
      EXPECT_EQ(r.now.datum1, expected.datum2.add_days(1));  // what the next run proposes
    }
  }
}

TEST(Closing, AnotherDesksClosingIsNeverUndone) {
  code_folder f(day(2024, 9, 30), "1");
  code_session other(f.program, f.folder);
  // This must be read before the other desk closes; afterwards it would already be November and
  // nothing would conflict.
  const settlement_period shown_here = period_of(f, *f.desk);
  ASSERT_EQ(close_on(other, period_of(f, other)).outcome, closing_outcome::closed);  // October
  const closing_result r = close_on(*f.desk, shown_here);
  EXPECT_EQ(r.outcome, closing_outcome::moved_meanwhile);
  // The refusal hands back the period now open, so the caller can close that one without another
  // read.
  EXPECT_EQ(r.now, (settlement_period{day(2024, 11, 1), day(2024, 11, 30)}));
  EXPECT_EQ(f.tbzar(), day(2024, 10, 31));
  EXPECT_EQ(close_on(*f.desk, r.now).outcome, closing_outcome::closed);
  // Read through the other session, to show that the write reaches a desk that did not make it.
  EXPECT_EQ(f.tbzar(&other), day(2024, 11, 30));
}

TEST(Closing, ACompanyRecordHeldElsewhereIsNotWritten) {
  code_folder f(day(2024, 9, 30), "1");
  code_session other(f.program, f.folder);
  store::work_area& held = other.areas->open({"ceg", "ceg"});
  // The lock belongs to the other session. Reading the period still works under it; only the
  // closing is refused.
  ASSERT_TRUE(held.lock_record(1));
  const settlement_period shown = period_of(f, *f.desk);
  EXPECT_EQ(close_on(*f.desk, shown).outcome, closing_outcome::record_in_use);
  held.unlock_record(1);
  other.areas->close("ceg");
  EXPECT_EQ(f.tbzar(), day(2024, 9, 30));
  // The refused attempt left tbzar alone, so the same shown period still matches and closes.
  EXPECT_EQ(close_on(*f.desk, shown).outcome, closing_outcome::closed);
}

TEST(Closing, TheSettlementFolderLosesItsFilesOnly) {
  balnex::testing::temp_folder dir;
  const fs::path tb = dir.folder("tbfelad");
  dir.file("tbfelad/Fej.txt", "h");
  dir.file("tbfelad/Frg10401.txt", "d");
  dir.file("tbfelad/.hidden", "x");
  dir.file("tbfelad/old/Frg09401.txt", "kept");
  const fs::path elsewhere = dir.file("c/Frg10401.txt", "copy on C:");
  // The link itself must go while its target outside the folder stays.
  fs::create_symlink(elsewhere, tb / "link.txt");
  empty_settlement_folder(tb);
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(tb)) left.push_back(e.path().lexically_relative(tb));
  // Directory iteration has no fixed order, so the names are sorted before comparing.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"old", "old/Frg09401.txt"}));
  EXPECT_EQ(bytes_of(elsewhere), "copy on C:");
  EXPECT_NO_THROW(empty_settlement_folder(dir / "missing"));
}

TEST(Closing, AFolderThatRefusesIsReportedAfterTryingEveryFile) {
  balnex::testing::temp_folder dir;
  const fs::path tb = dir.folder("tbfelad");
  dir.file("tbfelad/Fej.txt", "h");
  // Freeze only after the file is in place, since a frozen folder takes no new entries.
  frozen_folder frozen(tb);
  if (!frozen.ok()) GTEST_SKIP() << "no immutable flag on this file system";
  try {
    empty_settlement_folder(tb);
    ADD_FAILURE() << "the frozen folder gave up its file";
  } catch (const fs::filesystem_error& e) {
    // The error has to name the file that stayed, not just its folder.
    EXPECT_EQ(e.path1(), tb / "Fej.txt");
  }
}

}  // namespace
}  // namespace balnex::settlement::closing
