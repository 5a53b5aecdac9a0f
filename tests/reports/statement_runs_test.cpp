// The statements' runs as the windows start them: what the user is told,
// when the folder is asked for, and the file that is left.
#include <gtest/gtest.h>

#include "platform/recording_folder_picker.h"
#include "reports/statements/fkimutat_run.h"
#include "reports/statements/tkimutat_run.h"
#include "routines/scripted_message_box.h"
#include "statement_fixture.h"

namespace balnex::reports {
namespace {

namespace fs = std::filesystem;
using testing::amount;
using testing::ymd;

// Runs both statements end to end against fixture tables, with a scripted message box and a
// recording folder picker in place of the user. A run first gathers its data and stops with a
// message if there is none; only then does it ask for a folder, write the workbook and show its
// path. The tests steer it through the period and picker.answer, then check the returned end, the
// messages and the folder's content.
constexpr const char* bath = "211111120";

class StatementRun : public ::testing::Test {
 protected:
  StatementRun() {
    f.add_service(bath, "Gyógyvizes kádfürdő");
    // One occasion falls on the closing date used below and one after it, in the next month, so a
    // period can be chosen that has data for both statements or for neither.
    f.add({{.serial = 1,
            .datum = ymd(2024, 10, 2),
            .occasions = {{bath, 1, ymd(2024, 9, 30), amount("1270")},
                          {bath, 2, ymd(2024, 10, 2), amount("1270")}}}});
    fs::create_directory(excel);
  }

  // The closing date is fixed at 30 September, which leaves one of the two occasions for this
  // statement.
  statement_end fkimutat(Date from, Date to) {
    return run_fkimutat({f.open("forg", "datum"), f.open("forgdat", "sorcikk"),
                         f.open("cikkek"), f.open("ceg")},
                        {from, to, ymd(2024, 9, 30)}, services);
  }
  statement_end tkimutat(Date from, Date to, const std::string& cikk = {}) {
    return run_tkimutat({f.open("forgdat"), f.open("cikkek"), f.open("ceg")}, {from, to, cikk},
                        "Minden kezelés", services);
  }

  testing::statement_fixture f;
  // The order of these members matters: excel is built from f, and services from the three members
  // above it, so each must be declared before its user.
  fs::path excel = f.program / "excel";
  scripted_message_box mb;
  platform::recording_folder_picker picker;
  statement_services services{mb, picker, excel};
};

TEST_F(StatementRun, APeriodWithoutPrescriptionsIsToldAndAsksForNoFolder) {
  EXPECT_EQ(fkimutat(ymd(2024, 11, 1), ymd(2024, 11, 30)), statement_end::nothing_found);
  ASSERT_EQ(mb.messages().size(), 1u);
  EXPECT_EQ(mb.messages()[0].text, "A megadott időszakban nem voltak kezelések!");
  EXPECT_EQ(mb.messages()[0].icon, mb_icon::stop);
  EXPECT_TRUE(picker.requests().empty());
}

TEST_F(StatementRun, NothingToCountIsToldOnTwoLinesAndAsksForNoFolder) {
  EXPECT_EQ(tkimutat(ymd(2024, 11, 1), ymd(2024, 11, 30)), statement_end::nothing_found);
  // The period covers both occasions, so here it is the service code that leaves nothing to count.
  EXPECT_EQ(tkimutat(ymd(2024, 9, 1), ymd(2024, 10, 31), "211121140"),
            statement_end::nothing_found);
  ASSERT_EQ(mb.messages().size(), 2u);
  EXPECT_EQ(mb.messages()[1].text, "A megadott paraméterek alapján\nnincs kimutatható forgalom!");
  EXPECT_EQ(mb.messages()[1].icon, mb_icon::exclamation);
  EXPECT_TRUE(picker.requests().empty());
}

TEST_F(StatementRun, TheFolderIsAskedForInTheSpreadsheetFolderAndCancellingWritesNothing) {
  // No answer has been given to the picker, which the run takes as a cancelled dialog. That ends
  // it without any message.
  EXPECT_EQ(fkimutat(ymd(2024, 10, 1), ymd(2024, 10, 31)), statement_end::cancelled);
  EXPECT_EQ(tkimutat(ymd(2024, 10, 1), ymd(2024, 10, 31)), statement_end::cancelled);
  ASSERT_EQ(picker.requests().size(), 2u);
  for (const auto& request : picker.requests()) {
    EXPECT_EQ(request.title, "Excel fájl mentés helye");
    EXPECT_EQ(request.start_folder, excel);
  }
  EXPECT_TRUE(mb.messages().empty());
  EXPECT_TRUE(fs::is_empty(excel));
}

TEST_F(StatementRun, EachWorkbookIsWrittenInThePickedFolderUnderItsNameAndThePathIsShown) {
  const fs::path picked = f.program / "kimutatások";
  fs::create_directory(picked);
  // The picked folder differs from the one offered, which shows that the answer and not the start
  // folder decides where the files go.
  picker.answer = picked;
  EXPECT_EQ(fkimutat(ymd(2024, 10, 1), ymd(2024, 10, 31)), statement_end::written);
  EXPECT_EQ(tkimutat(ymd(2024, 10, 1), ymd(2024, 10, 31)), statement_end::written);
  const fs::path first = picked / "Kezelések2024.10.01_2024.10.31.XLSX";
  const fs::path second = picked / "Teljesített kezelések 2024.10.01_2024.10.31.XLSX";
  EXPECT_TRUE(fs::is_regular_file(first));
  EXPECT_TRUE(fs::is_regular_file(second));
  EXPECT_EQ(mb.texts(), (std::vector<std::string>{first.string() + " kimutatás elkészült.",
                                                  second.string() + " kimutatás elkészült."}));
  // Counts every entry in the folder, so a leftover under any name would fail here.
  EXPECT_EQ(std::distance(fs::directory_iterator(picked), fs::directory_iterator()), 2)
      << "no temporary file is left";
}

TEST_F(StatementRun, AFolderThatIsGoneIsToldWithTheReasonAndNotReportedAsDone) {
  // This folder is never created. The run must report the failure with the full path it tried to
  // write and the reason, and must not create the folder itself.
  picker.answer = f.program / "kihúzott pendrive";
  EXPECT_EQ(fkimutat(ymd(2024, 10, 1), ymd(2024, 10, 31)), statement_end::failed);
  EXPECT_EQ(tkimutat(ymd(2024, 10, 1), ymd(2024, 10, 31)), statement_end::failed);
  ASSERT_EQ(mb.messages().size(), 2u);
  EXPECT_EQ(mb.messages()[0].text,
            "A kimutatás nem készült el!\n" +
                (f.program / "kihúzott pendrive" / "Kezelések2024.10.01_2024.10.31.XLSX").string() +
                "\nA mappa nem található.");
  EXPECT_EQ(mb.messages()[0].icon, mb_icon::stop);
  EXPECT_FALSE(fs::exists(f.program / "kihúzott pendrive"));
}

}  // namespace
}  // namespace balnex::reports
