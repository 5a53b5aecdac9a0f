// The settlement run over prepared tables: selection by record date,
// the place-code rewrite, the error list, the lines and the files.
#include "settlement/settlement_run.h"

#include <gtest/gtest.h>

#include "run_fixture.h"
#include "sample_prescriptions.h"

namespace balnex::settlement {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Joins serial and field name of each listed error in list order. The serial is padded to six
// characters, which is why the expected texts begin with blanks.
std::vector<std::string> serials(const run_outcome& out) {
  std::vector<std::string> s;
  for (const tbhiba_row& e : out.errors) s.push_back(e.sorszam + " " + e.hibamezo);
  return s;
}

// Gives each test a company and the live place 3001. Unless a test changes the inputs, the run
// covers the first half of March 2024, so 2024.03.20 lies outside and February is reached only
// through the missed range.
class settlement_run_test : public ::testing::Test {
 protected:
  void SetUp() override {
    f.company();
    f.place("3001");
  }
  // Built anew for each test by gtest. Within one test, repeated f.run calls work on the tables
  // the earlier run left behind.
  run_fixture f;
};

TEST_F(settlement_run_test, a_whole_run_writes_the_files_byte_for_byte) {
  // Settled in the period; its place code 2001 becomes 3001.
  f.prescription({1, ymd(2024, 3, 5), "2001",
                  {{"110111101", 2, 2, {{ymd(2024, 3, 1)}, {ymd(2024, 3, 4)}}}},
                  [](store::record_buffer& r) {
                    r.set_date("fdat", ymd(2024, 2, 20));
                    r.set_date("bdat", ymd(2024, 2, 22));
                  }});
  // Refused: no birth date.
  f.prescription({2, ymd(2024, 3, 6), "3001", {},
                  [](store::record_buffer& r) { r.set_date("szuldat", Date{}); }});
  // Of the missed range, with an occasion not given yet, which does not exist for the run.
  f.prescription(
      {3, ymd(2024, 2, 10), "3001",
       {{"120120200", 1, 1, {{ymd(2024, 2, 12), Decimal(2600), Decimal(2400), Decimal(1200), "050"}, {}}}},
       [](store::record_buffer& r) {
         r.set_date("fdat", ymd(2024, 2, 1));
         r.set_date("bdat", ymd(2024, 2, 5));
         r.set_date("szuldat", ymd(1961, 7, 4));
         r.set_text("bno", "M5450");
         r.set_text("naplo", "GY33");
       }});
  // Outside both ranges.
  f.prescription({4, ymd(2024, 3, 20)});

  // Both ends of the missed range are needed, and the range has to end before the period starts.
  const run_outcome out = f.run([](run_inputs& in) {
    in.missed_from = ymd(2024, 2, 1);
    in.missed_to = ymd(2024, 2, 15);
  });
  ASSERT_FALSE(out.refused);
  EXPECT_EQ(serials(out), std::vector<std::string>{"     2 Születési dátum"});
  ASSERT_TRUE(out.files);
  EXPECT_EQ(out.files->header, f.tb_path() / "Fej.txt");
  EXPECT_EQ(out.files->data, f.tb_path() / "Frg03201.txt");
  EXPECT_EQ(read_file(out.files->header), fixture("run_fej.txt"));
  EXPECT_EQ(read_file(out.files->data), fixture("run_frg03201.txt"));

  const run_summary& s = out.summary;
  // Two occasions of prescription 1 and the one dated occasion of prescription 3. The undated
  // occasion adds no line, and prescriptions 2 and 4 add nothing.
  EXPECT_EQ(s.lines, 3u);
  EXPECT_EQ(s.prescriptions, 2u);
  EXPECT_EQ(s.counters.venydb, 2);
  // Of the 2600 of prescription 3, 1200 goes into the brutto total below and the remaining 1400
  // into sumterit.
  EXPECT_EQ(s.counters.sumterit, Decimal(480 + 480 + 1400));
  EXPECT_EQ(s.totals[vat_bucket_id::stam].brutto, Decimal(840 + 840 + 1200));
  EXPECT_EQ(s.telepsz, 0);
  EXPECT_EQ(s.gyfnev, "Forrás Gyógyfürdő Kft.");
  EXPECT_EQ(s.address, "8380 Hévíz, Fürdő u. 1.");
  EXPECT_EQ(s.elszdat, ymd(2024, 3, 15));
  EXPECT_TRUE(out.trial);

  EXPECT_EQ(f.column("tbhiba", "HIBAMEZO"), std::vector<std::string>{"Születési dátum"});
  EXPECT_EQ(f.column("tbhiba", "HIBA"), std::vector<std::string>{"1"});
  // The missed pass runs after the period's own pass, so the February line stands last although
  // its date is the earliest.
  EXPECT_EQ(f.column("tbforg", "KDAT"),
            (std::vector<std::string>{"20240301", "20240304", "20240212"}));
  // The rewrite changes the prescription table itself and not just the lines built from it:
  // prescription 1 was stored with 2001.
  EXPECT_EQ(f.column("forg", "forghely"),
            (std::vector<std::string>{"3001", "3001", "3001", "3001"}));
  // The serial is the writers' business, never the run's.
  EXPECT_EQ(f.column("ceg", "tbsorsz"), std::vector<std::string>{"17"});
}

TEST_F(settlement_run_test, the_opening_proposes_the_period_and_makes_the_work_tables_anew) {
  // With this setting the lines go to tbforg6, the wider layout, so that is the table whose
  // clearing is checked here.
  f.setup.pecset6 = true;
  f.prescription({1, ymd(2024, 3, 5)});
  f.run();
  ASSERT_EQ(f.live_count("tbforg6"), 2u);
  // Opened again: everything of the last run is gone until OK.
  const run_outcome refused = f.run([](run_inputs& in) { in.missed_from = ymd(2024, 3, 1); });
  // The refusal comes after the opening has already emptied the work tables, so a refused run
  // still loses the lines of the one before. Whoever needs those lines must read them before
  // opening again.
  ASSERT_TRUE(refused.refused);
  EXPECT_EQ(f.live_count("tbforg6"), 0u);
  EXPECT_EQ(f.live_count("tbhiba"), 0u);
  EXPECT_EQ(f.live_count("tbfej"), 0u);
}

// The range check has to precede the place rewrite, the packing and the writing of files. The
// stored 2001 and the deleted place 3002 are there to show any of these steps that ran too early.
TEST_F(settlement_run_test, a_wrong_missed_range_stops_before_anything_changes) {
  f.place("3002", true);
  f.prescription({1, ymd(2024, 3, 5), "2001"});
  // The unary plus turns each captureless lambda into a plain function pointer. Without it every
  // lambda has its own type and the braced list could not be deduced.
  for (auto wrong : {+[](run_inputs& in) { in.missed_from = ymd(2024, 3, 1); },
                     +[](run_inputs& in) { in.missed_to = ymd(2024, 3, 1); },
                     +[](run_inputs& in) { in.missed_from = ymd(2024, 2, 10); },  // "to" empty
                     +[](run_inputs& in) {
                       in.missed_from = ymd(2024, 2, 10);
                       // The end lies one day before the start. A range of a single day would be
                       // accepted.
                       in.missed_to = ymd(2024, 2, 9);
                     }}) {
    const run_outcome out = f.run(wrong);
    ASSERT_TRUE(out.refused);
    EXPECT_EQ(out.refused->text, "Nem megfelelő időszak!");
    EXPECT_EQ(out.refused->title, "Hiba (elmaradás)");
    EXPECT_EQ(out.refused->icon, mb_icon::exclamation);
    EXPECT_FALSE(out.files);
    EXPECT_TRUE(fs::is_empty(f.tb_path()));
    EXPECT_EQ(f.column("forg", "forghely"), std::vector<std::string>{"2001"});
    // One live row but two stored ones: the place marked as deleted must still take up its record,
    // since packing would bring the stored count down to 1.
    EXPECT_EQ(f.live_count("forghely"), 1u);
    store::table places = store::table::open(store::posix_vfs(), f.code() / "forghely.dbf");
    EXPECT_EQ(places.record_count_with_deleted(), 2u) << "packed although refused";
  }
}

// The start date is what switches the missed pass on. An end date alone passes the check as long
// as it lies before the period, but prescription 2 of 2024.02.10 stays unsettled.
TEST_F(settlement_run_test, only_the_missed_to_date_makes_no_missed_pass) {
  f.prescription({1, ymd(2024, 3, 5)});
  f.prescription({2, ymd(2024, 2, 10)});
  const run_outcome out = f.run([](run_inputs& in) { in.missed_to = ymd(2024, 2, 15); });
  ASSERT_FALSE(out.refused);
  EXPECT_EQ(out.summary.prescriptions, 1u);
  // Both lines carry the identifier of prescription 1, one for each of its two occasions.
  EXPECT_EQ(f.column("tbforg", "ORVOS"),
            (std::vector<std::string>{identifier_of(1), identifier_of(1)}));
}

// The first prescription settled under an identifier wins. Within a pass the earlier stored one
// comes first on the same day. Across passes the period goes before the missed range, so
// prescription 3 loses despite its earlier date.
TEST_F(settlement_run_test, a_duplicate_identifier_across_the_passes_is_settled_once) {
  const auto same_identifier = [](store::record_buffer& r) { r.set_text("orvos", identifier_of(1)); };
  f.prescription({1, ymd(2024, 3, 5)});
  f.prescription({2, ymd(2024, 3, 5), "3001", {}, same_identifier});  // same day, stored later
  f.prescription({3, ymd(2024, 2, 10), "3001", {}, same_identifier});  // missed range
  const run_outcome out = f.run([](run_inputs& in) {
    in.missed_from = ymd(2024, 2, 1);
    in.missed_to = ymd(2024, 2, 15);
  });
  EXPECT_EQ(serials(out), (std::vector<std::string>{"     2 Dupla vénysz.     1",
                                                    "     3 Dupla vénysz.     1"}));
  EXPECT_EQ(out.errors[0].hiba, 4);
  // Just the two occasions of prescription 1; the refused ones leave no line behind.
  EXPECT_EQ(out.summary.lines, 2u);
}

// Earlier cures count by patient and calendar year even when they lie outside the settled period.
// Prescriptions 1 and 2 are therefore never settled here, yet they make prescription 3 the third
// cure of 2024.
TEST_F(settlement_run_test, the_third_cure_of_a_patient_in_the_year_is_asked_about) {
  const auto same_patient = [](store::record_buffer& r) { r.set_text("taj", taj_of(1)); };
  f.prescription({1, ymd(2024, 1, 20), "3001", {}, same_patient});
  f.prescription({2, ymd(2024, 2, 20), "3001", {}, same_patient});
  f.prescription({3, ymd(2024, 3, 5), "3001", {}, same_patient});
  // A continuation and one of last year do not count.
  f.prescription({4, ymd(2024, 1, 25), "3001", {}, [&](store::record_buffer& r) {
                    same_patient(r);
                    r.set_logical("folytat", true);
                  }});
  f.prescription({5, ymd(2023, 12, 1), "3001", {}, same_patient});

  // The question is answered with no here, which turns it into an entry in the error list.
  const run_outcome no = f.run();
  EXPECT_EQ(serials(no), std::vector<std::string>{"     3 2 kúránál több     1"});
  ASSERT_EQ(f.questions.size(), 1u);
  EXPECT_EQ(f.questions[0].text, "TAJ:" + taj_of(1) + " Vény:" + identifier_of(3) +
                                     " Felírva:2024.03.05\n\nIndokolt a több kezelésszám ?");
  EXPECT_EQ(f.questions[0].title, "2 kúránál több     1");

  // The empty first argument leaves the inputs as proposed and the second answers the question
  // with yes. Prescription 3 is then settled and nothing is listed.
  const run_outcome yes = f.run({}, true);
  EXPECT_TRUE(yes.errors.empty());
  EXPECT_EQ(yes.summary.prescriptions, 1u);
}

// Codes beginning with 1 or 2 get a 3 in front instead: 1002 becomes 3002 and is settled with this
// place, while 2001 becomes 3001 and is rewritten but not settled. The rewrite covers the whole
// period, not only the chosen place.
TEST_F(settlement_run_test, a_run_for_one_place_rewrites_every_place_code_and_is_a_trial) {
  f.place("3002");
  f.place("3009", true);
  f.prescription({1, ymd(2024, 3, 5), "2001"});
  f.prescription({2, ymd(2024, 3, 6), "1002"});
  f.prescription({3, ymd(2024, 3, 7), "3002"});
  f.prescription({4, ymd(2024, 3, 20), "2009"});  // outside the period: left as it is
  const run_outcome out = f.run([](run_inputs& in) {
    in.forghely = "3002";
    in.output = 'E';
  });
  // Output 'E' without a chosen place makes a real run; naming one place makes it a trial all the
  // same.
  EXPECT_TRUE(out.trial);
  EXPECT_EQ(out.summary.prescriptions, 2u);
  // Two prescriptions with two occasions each, the former 1002 among them.
  EXPECT_EQ(f.column("tbforg", "FORGHELY"),
            (std::vector<std::string>{"3002", "3002", "3002", "3002"}));
  EXPECT_EQ(f.column("forg", "forghely"),
            (std::vector<std::string>{"3001", "3002", "3002", "2009"}));
  // The place table was packed: the deleted row is gone for good.
  store::table places = store::table::open(store::posix_vfs(), f.code() / "forghely.dbf");
  // Three places were stored, one of them deleted, so two records remain after packing.
  EXPECT_EQ(places.record_count_with_deleted(), 2u);
  EXPECT_EQ(out.summary.telepsz, 1);
}

TEST_F(settlement_run_test, undated_occasions_do_not_exist_for_the_run) {
  // All undated: row 26; some undated: row 28.
  f.prescription({1, ymd(2024, 3, 5), "3001", {{"110111101", 2, 2, {{}, {}}}}});
  // Two treatments are entered but only one has a date. Dropping the undated one leaves too few,
  // which refuses the prescription, so even the dated occasion gives no line.
  f.prescription({2, ymd(2024, 3, 6), "3001", {{"110111101", 2, 2, {{ymd(2024, 3, 1)}, {}}}}});
  const run_outcome out = f.run();
  EXPECT_EQ(serials(out), (std::vector<std::string>{"     1 Kez.dátum 110111101",
                                                    "     2 Kevés kezelés dátum"}));
  EXPECT_EQ(out.summary.lines, 0u);
  ASSERT_TRUE(out.files);
  // A run without lines still writes its files. The data file then holds nothing but the DOS
  // end-of-file byte 0x1A.
  EXPECT_EQ(read_file(out.files->data), "\x1a");
}

// The same service code in two entries refuses the whole prescription, even though the days
// differ. Neither entry is settled, not even the first.
TEST_F(settlement_run_test, a_service_listed_twice_is_listed_and_never_settled_twice) {
  f.prescription({1, ymd(2024, 3, 5), "3001",
                  {{"110111101", 1, 1, {{ymd(2024, 3, 1)}}},
                   {"110111101", 1, 1, {{ymd(2024, 3, 2)}}}}});
  const run_outcome out = f.run();
  EXPECT_EQ(serials(out), std::vector<std::string>{"     1 Dupla TTT 110111101"});
  EXPECT_EQ(f.live_count("tbforg"), 0u);
}

TEST_F(settlement_run_test, an_amount_too_wide_for_the_fund_lists_its_prescription_and_the_run_goes_on) {
  f.prescription({1, ymd(2024, 3, 5)});
  // A reversal of 999 999 999.99 is stored, but "-999999999.99" needs 13
  // characters and FAR has 12. Its first line would fit.
  const Decimal widest = *Decimal::parse("999999999.99");
  // The quantity of -2 makes this a reversal, so the stored amount gets a minus sign in the line,
  // and that sign is the character too many.
  f.prescription({2, ymd(2024, 3, 6), "3001",
                  {{"110111101", -2, 2,
                    {{ymd(2024, 3, 2)}, {ymd(2024, 3, 3), widest, Decimal(1200), Decimal(840)}}}}});
  f.prescription({3, ymd(2024, 3, 7)});
  const run_outcome out = f.run();
  EXPECT_EQ(serials(out), std::vector<std::string>{"     2 Túl nagy: FAR"});
  EXPECT_EQ(out.errors[0].hiba, 3);
  // A prescription is settled whole or not at all. The first line of prescription 2 would fit, yet
  // lines, counters and totals hold only prescriptions 1 and 3, so nothing may be booked before
  // all its lines are known to fit.
  EXPECT_EQ(out.summary.lines, 4u);
  EXPECT_EQ(out.summary.prescriptions, 2u);
  EXPECT_EQ(out.summary.counters.venydb, 2);
  // Two lines of 840 for each of the two settled prescriptions, 3360 together.
  EXPECT_EQ(out.summary.totals[vat_bucket_id::stam].brutto, Decimal(4 * 840));
  EXPECT_EQ(f.column("tbforg", "ORVOS"),
            (std::vector<std::string>{identifier_of(1), identifier_of(1), identifier_of(3),
                                      identifier_of(3)}));
}

TEST_F(settlement_run_test, settlements_per_month_other_than_1_2_4_write_no_file) {
  // SetUp has already stored a company in f, so a second fixture is needed for one with 3
  // settlements per month. That count has no period digit, hence no file name.
  run_fixture g;
  g.company("3");
  g.place("3001");
  g.prescription({1, ymd(2024, 3, 5)});
  const run_outcome out = g.run();
  EXPECT_FALSE(out.files);
  EXPECT_TRUE(fs::is_empty(g.tb_path()));
  EXPECT_EQ(out.summary.lines, 2u);  // the run itself is made
}

TEST_F(settlement_run_test, a_typed_period_is_used_as_typed) {
  f.prescription({1, ymd(2024, 3, 5)});
  f.prescription({2, ymd(2024, 3, 20)});
  // The warning compares the typed end with the proposed one and fires when they differ. It does
  // not stop the run.
  EXPECT_TRUE(period_warning(ymd(2024, 3, 31), ymd(2024, 3, 15)));
  EXPECT_FALSE(period_warning(ymd(2024, 3, 15), ymd(2024, 3, 15)));
  const run_outcome out = f.run([](run_inputs& in) { in.datum2 = ymd(2024, 3, 31); });
  EXPECT_EQ(out.summary.prescriptions, 2u);
  ASSERT_TRUE(out.files);
  // The digit follows the typed end: closing on the 31st gives 4, where the proposed 15th would
  // have given 2.
  EXPECT_EQ(out.files->data.filename(), "Frg03401.txt");
}

TEST_F(settlement_run_test, a_folder_that_refuses_the_files_is_told_and_stores_no_serial) {
  f.prescription({1, ymd(2024, 3, 5)});
  // Without the folder the files cannot be created. Output 'E' makes this a real run, so the
  // stored serial staying at 17 is due to the failure and not to a trial.
  fs::remove_all(f.tb_path());
  const run_outcome out = f.run([](run_inputs& in) { in.output = 'E'; });
  EXPECT_FALSE(out.files);
  EXPECT_FALSE(out.trial);
  // An ASSERT, because calling back() on an empty list is undefined.
  ASSERT_FALSE(f.box.messages().empty());
  EXPECT_TRUE(f.box.messages().back().text.starts_with("Sikertelen TB. elszámolás készítés!"));
  EXPECT_EQ(f.column("ceg", "tbsorsz"), std::vector<std::string>{"17"});
}

TEST(missed_boxes, leave_checks) {
  const Date datum1 = ymd(2024, 3, 1);
  // An empty start is allowed, since it means no missed range. A filled one must lie before the
  // first day of the period, and that day itself is already refused.
  EXPECT_FALSE(missed_from_refusal(Date{}, datum1));
  EXPECT_FALSE(missed_from_refusal(ymd(2024, 2, 29), datum1));
  EXPECT_TRUE(missed_from_refusal(datum1, datum1));
  // The arguments are start, end and first day of the period. Start and end may be the same day,
  // but the start may not be later.
  EXPECT_FALSE(missed_to_refusal(ymd(2024, 2, 1), ymd(2024, 2, 1), datum1));
  EXPECT_TRUE(missed_to_refusal(ymd(2024, 2, 2), ymd(2024, 2, 1), datum1));
  // The end is checked against the period even when the start is empty. The title differs from the
  // one the run uses for its own refusal.
  EXPECT_TRUE(missed_to_refusal(Date{}, datum1, datum1));
  EXPECT_EQ(missed_to_refusal(Date{}, datum1, datum1)->title, "Hiba");
}

}  // namespace
}  // namespace balnex::settlement
