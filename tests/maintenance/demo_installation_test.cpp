// The demo installation: made from the template, set up so that the menu
// opens at once, and with prescriptions whose headers, lines and occasions
// agree with each other.
#include "maintenance/template/demo_installation.h"
#include "maintenance/template/demo_prescriptions.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "routines/calendar_routines.h"
#include "routines/maker_info.h"
#include "routines/scrambler.h"
#include "routines/scripted_message_box.h"
#include "routines/taj.h"
#include "routines/text_routines.h"
#include "settlement/settlement_run.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"
#include "store/cursor/cursor.h"
#include "store/table/table_files.h"
#include "template_fixture.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;
using testing::open_read;
using testing::shared_template;

// Only for dates that exist, since the result is dereferenced unchecked. 29 February 2024 is fine,
// as that is a leap year.
Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

struct occasion {
  int ksor;
  Date kdat;
  Decimal far, tbft, terit;
};

// Checks everything that must agree within the code folder's prescriptions.
void expect_consistent(const fs::path& code, Date tbzar, Date today) {
  // Three levels are compared: forg has one record a prescription, forgtet its lines, forgdat the
  // occasions of each line. The occasions are grouped first, then summed and checked per line, and
  // the line sums are checked against the headers last.
  store::table forg = open_read(code / "forg.dbf");
  store::table forgtet = open_read(code / "forgtet.dbf");
  store::table forgdat = open_read(code / "forgdat.dbf");

  // Keyed by serial and service code. Within a group the rows keep the table's record order, which
  // the ksor and date checks below rely on.
  std::map<std::pair<std::string, std::string>, std::vector<occasion>> occasions;
  for (std::uint32_t i = 1; i <= forgdat.record_count(); ++i) {
    const store::record_view r = forgdat.record(i);
    const occasion o{int(r.number("ksor")->round_to_integer()), *r.date("kdat"), *r.number("far"),
                     *r.number("tbft"), *r.number("terit")};
    EXPECT_EQ(o.terit, o.far - o.tbft);
    // An undated occasion still has a kdat, an empty Date, and must not carry a price yet.
    if (o.kdat.empty()) {
      EXPECT_TRUE(o.far.is_zero());
    }
    occasions[{r.text("sorszam"), r.text("cikk")}].push_back(o);
  }

  // Per serial the sums of ertek, tbtam and terit, in that order; the header check reads them by
  // the same indexes.
  std::map<std::string, std::array<Decimal, 3>> line_sums;
  std::size_t occasions_of_lines = 0;
  for (std::uint32_t i = 1; i <= forgtet.record_count(); ++i) {
    const store::record_view r = forgtet.record(i);
    SCOPED_TRACE(r.text("sorszam") + " " + r.text("cikk"));
    const auto& rows = occasions[{r.text("sorszam"), r.text("cikk")}];
    const long long menny = r.number("menny")->round_to_integer();
    // A negative quantity has as many occasions as a positive one: -3 needs three rows. On a
    // mismatch the ASSERT leaves the function, as the row checks would make no sense.
    ASSERT_EQ(rows.size(), std::size_t(menny < 0 ? -menny : menny));
    occasions_of_lines += rows.size();
    Decimal ertek, tbtam, terit;
    int dated = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(rows[k].ksor, int(k) + 1);
      // Undated rows add nothing to the sums or to the dated count. With dates in rows 0, 1 and 3
      // and a blank in row 2, dated is 2 when k is 3, and the next check fails.
      if (rows[k].kdat.empty()) continue;
      // Dated occasions come first, in date order.
      EXPECT_EQ(dated, int(k));
      if (k > 0) {
        // The comparison is strict: two occasions of one line may not fall on the same day.
        EXPECT_LT(rows[k - 1].kdat, rows[k].kdat);
      }
      EXPECT_LE(rows[k].kdat, today);
      ++dated;
      ertek += rows[k].far;
      tbtam += rows[k].tbft;
      terit += rows[k].terit;
    }
    // menny counts all the occasions of a line, tmenny only those with a date.
    EXPECT_EQ(r.number("tmenny")->round_to_integer(), dated);
    EXPECT_EQ(r.number("ertek"), ertek);
    EXPECT_EQ(r.number("tbtam"), tbtam);
    EXPECT_EQ(r.number("terit"), terit);
    auto& sum = line_sums[r.text("sorszam")];
    sum[0] += ertek;
    sum[1] += tbtam;
    sum[2] += terit;
  }
  // Every line has claimed its own rows by now, so a surplus in forgdat means rows that belong to
  // no line.
  EXPECT_EQ(occasions_of_lines, forgdat.record_count()) << "occasions without a line";

  std::set<std::string> serials;
  for (std::uint32_t i = 1; i <= forg.record_count(); ++i) {
    const store::record_view r = forg.record(i);
    const std::string sorszam = r.text("sorszam");
    SCOPED_TRACE(sorszam);
    // Serials follow the record number without gaps, right-aligned in six places: record 1 is five
    // blanks and "1", record 12 four blanks and "12".
    EXPECT_EQ(sorszam, std::string(6 - std::to_string(i).size(), ' ') + std::to_string(i));
    serials.insert(sorszam);
    // Must come before line_sums is indexed, because operator[] would add an entry of zeros for
    // the missing serial and hide the gap.
    ASSERT_TRUE(line_sums.count(sorszam)) << "a prescription without lines";
    EXPECT_EQ(r.number("sertek"), line_sums[sorszam][0]);
    EXPECT_EQ(r.number("stbtam"), line_sums[sorszam][1]);
    EXPECT_EQ(r.number("sterit"), line_sums[sorszam][2]);
    const Date datum = *r.date("datum"), fdat = *r.date("fdat"), bdat = *r.date("bdat");
    EXPECT_GT(datum, tbzar);
    EXPECT_LE(datum, today);
    // bdat lies from 0 to 30 days after fdat, both ends allowed.
    EXPECT_LE(fdat, bdat);
    EXPECT_LE(bdat, fdat.add_days(30));
    // Goes through all groups, since only the first half of the key, the serial, is known here.
    // Undated rows are passed over, as they have no day to compare.
    for (const auto& [key, rows] : occasions) {
      if (key.first != sorszam) continue;
      for (const occasion& o : rows) {
        if (!o.kdat.empty()) {
          EXPECT_GE(o.kdat, bdat);
        }
      }
    }
    EXPECT_TRUE(TAJELL(r.text("taj"))) << r.text("taj");
    const std::string orvos = r.text("orvos");
    // An ASSERT, because the lines below index position 16 and cut from position 5.
    ASSERT_EQ(orvos.size(), 18u);
    EXPECT_TRUE(orvos.starts_with("21"));
    EXPECT_NE(orvos[16], '4');
    EXPECT_NE(orvos[16], '5');
    // pecslen tells from the doctor's code how many characters the stamp has. Those characters,
    // from position 5 of the code, must open the pecset field.
    const std::size_t stamp = std::size_t(pecslen(orvos));
    EXPECT_EQ(r.text_trimmed("pecset").substr(0, stamp), orvos.substr(5, stamp));
    EXPECT_EQ(r.text("forghely"), "3000");
  }
  // Each header's serial was found among the lines, so equal counts mean that no line has a serial
  // without a header.
  EXPECT_EQ(serials.size(), line_sums.size()) << "lines of a missing prescription";
}

class demo_installation_test : public ::testing::Test {
 protected:
  testing::temp_folder dir;
  fs::path target() const { return dir.path() / "run"; }
};

TEST_F(demo_installation_test, is_set_up_for_the_menu_to_open_at_once) {
  const demo_summary s = make_demo_installation(shared_template(), target(), ymd(2024, 10, 25));
  // The folder is named D and the institution's code, the same 123456 that tbkod holds scrambled
  // below, and the template's D000000 must not stay beside it.
  EXPECT_EQ(s.code_folder, target() / "D123456");
  EXPECT_FALSE(fs::exists(target() / "D000000"));
  EXPECT_EQ(fs::path(open_read(target() / "balnex.dbf").record(1).text_trimmed("aktdir")),
            target() / "D123456");

  store::table ceg = open_read(s.code_folder / "ceg.dbf");
  ASSERT_EQ(ceg.record_count(), 1u);
  const store::record_view c = ceg.record(1);
  // The generator was given no institution, so a default one holds the values it must have used.
  const demo_institution inst;
  // The scrambled fields are read raw, so that their bytes reach DECRYPT_text as stored. The same
  // name stands in clear text in tulnev.
  EXPECT_EQ(DECRYPT_text(c.raw("gyfnev")), inst.name);
  EXPECT_EQ(DECRYPT_text(c.raw("tbkod")), "123456");
  EXPECT_EQ(c.text_trimmed("tulnev"), inst.name);
  EXPECT_EQ(c.text_trimmed("varos"), inst.town);
  EXPECT_EQ(c.text("tbdb"), "2");
  EXPECT_EQ(c.text("afakor"), "00");
  // For 25 October the closed period ends with September, which leaves October open for the
  // prescriptions.
  EXPECT_EQ(c.date("tbzar"), ymd(2024, 9, 30));
  EXPECT_EQ(c.number("tbsorsz"), Decimal(0));

  testing::expect_tags_fit(s.code_folder);
  const auto container = store::container::open(store::posix_vfs(), s.code_folder);
  EXPECT_EQ(container->tables().size(), 6u);
  container->close();

  store::table places = open_read(s.code_folder / "forghely.dbf");
  ASSERT_EQ(places.record_count(), 1u);
  EXPECT_EQ(places.record(1).text("forghely"), "3000");
  EXPECT_TRUE(fs::exists(target() / "data" / "orszag.dbf"));
  EXPECT_FALSE(fs::exists(target() / "data" / "bnotorzs.dbf"));
  EXPECT_EQ(read_maker_info(target() / "nevjegy.ini").email, "info@aquivel.example");
}

TEST_F(demo_installation_test, services_are_taken_over_from_the_catalogue) {
  const demo_summary s = make_demo_installation(shared_template(), target(), ymd(2024, 10, 25));
  store::table oep = open_read(target() / "data" / "oep.dbf");
  std::map<std::string, std::uint32_t> in_oep;
  // Maps a service code to its record number; if a code occurs more than once, the last record
  // wins.
  for (std::uint32_t i = 1; i <= oep.record_count(); ++i) in_oep[oep.record(i).text("cikk")] = i;

  store::table cikkek = open_read(s.code_folder / "cikkek.dbf");
  EXPECT_EQ(int(cikkek.record_count()), s.services);
  EXPECT_GE(s.services, 3);
  for (std::uint32_t i = 1; i <= cikkek.record_count(); ++i) {
    const store::record_view c = cikkek.record(i);
    SCOPED_TRACE(c.text("cikk"));
    // Stops before in_oep is indexed: for an unknown code that would yield 0, while the records
    // count from 1.
    ASSERT_TRUE(in_oep.count(c.text("cikk")));
    const store::record_view e = oep.record(in_oep[c.text("cikk")]);
    EXPECT_EQ(c.number("far"), e.number("far"));
    EXPECT_EQ(c.number("tbar"), e.number("far"));  // the take-over's rule
    EXPECT_EQ(c.number("tbft"), e.number("tbft"));
    EXPECT_EQ(c.number("rfar"), c.number("far"));
    EXPECT_EQ(c.number("rtbft"), c.number("tbft"));
    EXPECT_EQ(c.text("rafa"), c.text("afa"));
    EXPECT_EQ(c.date("erv"), e.date("erv"));
  }

  // The services are found by name through the kept tag, Hungarian order.
  store::tagged_table t = store::open_table(store::posix_vfs(), s.code_folder / "cikkek.dbf",
                                            store::table_definition("cikkek"));
  store::cursor by_name(t);
  // The order must be set before the seek, which looks the text up in the current order. The
  // accented letters have to match as well.
  by_name.set_order("cikknev");
  EXPECT_TRUE(by_name.seek("SÚLYFÜRDŐ"));
  EXPECT_EQ(by_name.text("cikk"), "110112100");
}

TEST_F(demo_installation_test, prescriptions_agree_with_their_lines_and_occasions) {
  // The first of a month too: every record date must still follow the
  // closed period.
  for (const Date today : {ymd(2024, 10, 25), ymd(2024, 11, 1), ymd(2025, 3, 3), ymd(2025, 3, 16)}) {
    SCOPED_TRACE(today.to_text());
    // A folder for each date, since the generator refuses to write over an installation.
    testing::temp_folder run;
    const demo_summary s = make_demo_installation(shared_template(), run.path(), today);
    EXPECT_GE(s.prescriptions, 3);
    EXPECT_EQ(open_read(s.code_folder / "forg.dbf").record_count(),
              std::uint32_t(s.prescriptions));
    // The closed period is taken to end on the day before demo_period begins.
    expect_consistent(s.code_folder, demo_period(today).datum1.add_days(-1), today);
    testing::expect_tags_fit(s.code_folder);
  }
}

// What a newcomer sees who opens the settlement window of a fresh demo and
// presses OK with the proposed values: a settlement with lines, and an
// error list with the cure in progress and the missing birth date.
TEST_F(demo_installation_test, the_proposed_run_settles_at_once_with_an_error_list) {
  // Besides ordinary days the dates cover the first of a month and a leap day. The counts and
  // errors expected below are the same for all of them.
  for (const Date today :
       {ymd(2024, 10, 25), ymd(2024, 11, 1), ymd(2025, 3, 1), ymd(2025, 3, 16), ymd(2024, 2, 29)}) {
    SCOPED_TRACE(today.to_text());
    testing::temp_folder run;
    const demo_summary s = make_demo_installation(shared_template(), run.path(), today);
    settlement::run_setup setup;
    setup.code_folder = s.code_folder;
    setup.tb_path = run.path() / "tbfelad";
    fs::create_directories(setup.tb_path);

    // db owns the container and the areas only get a pointer to it, so it is declared first and
    // outlives them.
    const auto db = store::container::open(store::posix_vfs(), s.code_folder);
    store::work_areas areas(store::posix_vfs(), run.path());
    areas.set_current_container(db.get());
    const settlement::run_proposal proposal = settlement::open_settlement(areas, setup);
    EXPECT_EQ(proposal.datum1, demo_period(today).datum1);
    EXPECT_EQ(proposal.datum2, demo_period(today).datum2);
    // The proposed period must be over before today.
    EXPECT_LT(proposal.datum2, today);

    // Hands the proposal back unchanged, as pressing OK without typing would.
    settlement::run_inputs in;
    in.datum1 = proposal.datum1;
    in.datum2 = proposal.datum2;
    in.tbsorsz = proposal.tbsorsz;
    // No answers are queued: the run must get through without showing a message.
    scripted_message_box box;
    settlement::message_box_questions questions(box);
    const settlement::run_outcome out = settlement::settle(proposal, in, setup, {areas, questions, box});
    areas.close_all();

    // The text after << is evaluated only on failure, when there is a message to take front() of.
    EXPECT_TRUE(box.messages().empty()) << box.texts().front();
    EXPECT_EQ(out.summary.prescriptions, 4u);
    EXPECT_EQ(out.summary.lines, 58u);
    // Each error becomes serial, code and field in one string, so a single comparison covers
    // content, order and number.
    std::vector<std::string> errors;
    for (const settlement::tbhiba_row& e : out.errors)
      errors.push_back(e.sorszam + " " + std::to_string(e.hiba) + " " + e.hibamezo);
    EXPECT_EQ(errors, (std::vector<std::string>{"     1 3 Kevés kezelés dátum",
                                                "     4 1 Születési dátum"}));
    // Must hold before files is dereferenced for the size.
    ASSERT_TRUE(out.files);
    // 58 lines of 384 bytes are 22272, and with the one byte more the file has 22273.
    EXPECT_EQ(fs::file_size(out.files->data), 58u * 384 + 1);
  }
}

TEST_F(demo_installation_test, refuses_to_overwrite_an_installation) {
  make_demo_installation(shared_template(), target(), ymd(2024, 10, 25));
  const auto size = fs::file_size(target() / "D123456" / "forg.dbf");
  // The second call uses another date; the size of forg.dbf and tbzar must still be those of the
  // first.
  EXPECT_THROW(make_demo_installation(shared_template(), target(), ymd(2024, 11, 5)),
               std::runtime_error);
  EXPECT_EQ(fs::file_size(target() / "D123456" / "forg.dbf"), size);
  EXPECT_EQ(open_read(target() / "D123456" / "ceg.dbf").record(1).date("tbzar"),
            ymd(2024, 9, 30));

  // A folder with no template in it is refused as well, here with a target that is still free.
  testing::temp_folder empty;
  EXPECT_THROW(make_demo_installation(empty.path(), target() / "other", ymd(2024, 10, 25)),
               std::runtime_error);
}

TEST_F(demo_installation_test, python_reads_the_right_aligned_serials) {
  if (!testing::system_python_available()) GTEST_SKIP() << BALNEX_SYSTEM_PYTHON " is missing";
  make_demo_installation(shared_template(), target(), ymd(2024, 10, 25));
  // The script is cut in two raw strings to let the path in. Joined they read DBF('...')), the
  // first piece ending at the quote that opens the path.
  const std::string out = testing::run_python(R"(
import dbfread
rows = list(dbfread.DBF(')" + (target() / "D123456" / "forg.dbf").string() + R"('))
print(repr(rows[0]['SORSZAM']), rows[0]['DATUM'], rows[0]['FORGHELY'])
)");
  // repr makes the five leading blanks of the serial visible, so a reader that stripped them would
  // fail here.
  EXPECT_EQ(out, "'     1' 2024-10-03 3000\n");
}

}  // namespace
}  // namespace balnex::maintenance
