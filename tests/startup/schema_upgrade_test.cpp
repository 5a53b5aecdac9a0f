// The schema upgrade on folders left by older releases: tables written by
// python3-dbf in the older layouts, start-up run over them, the result
// read back by python3-dbf field by field.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "startup/schema_upgrade.h"
#include "startup_fixture.h"
#include "store/table/table.h"

namespace balnex::testing {
namespace {

namespace fs = std::filesystem;

// The older tables: forgdat without far .. jog, cikkek without the r
// fields (one service deleted), forg without folytat .. engszam and with
// pecset 7 (or with szpecs as text 5), forgtet without fttt, fmenny, tmenny.
std::string legacy_tables_script(const fs::path& folder, bool forg_has_szpecs) {
  // The script is put together from raw string pieces, with the folder inside a Python raw
  // literal. make appends the rows in order and marks those whose index is in deleted, so (2,)
  // deletes the third service. The file names deliberately differ in case (CIKKEK.DBF,
  // Forgtet.dbf), so start-up has to find tables in any spelling. The szpecs piece extends both
  // the field list and the row, which must stay equal in length; it comes before forg.dbf is made
  // and puts the column last.
  return R"(
import dbf, datetime, os
folder = r')" +
         folder.string() + R"('
def make(name, spec, rows, deleted=()):
    t = dbf.Table(os.path.join(folder, name), spec, dbf_type='db3', codepage='cp1250')
    t.open(dbf.READ_WRITE)
    for i, row in enumerate(rows):
        t.append(row)
        if i in deleted:
            dbf.delete(t[-1])
    t.close()
make('forgdat.dbf', 'sorszam C(6); cikk C(9); ksor N(3,0); kdat D',
     [('1', '111111110', 1, datetime.date(2024, 3, 4)), ('1', '111111110', 2, None)])
make('CIKKEK.DBF', 'cikk C(9); cikknev C(40); teljnev C(120); kisz C(20); far N(12,2); '
     'tbar N(12,2); tbsz C(3); tbft N(12,2); rkgy L; rhon L; ruba L; r100 L; r90 L; '
     'r90ft N(12,2); afa C(3)',
     [('111111110', 'Iszapkezelés', 'Iszapkezelés teljes', 'kezelés', 1500.5, 1200.25, ' 50',
       600.75, True, False, True, True, True, 540.5, 'TAM'),
      ('222222220', 'Súlyfürdő', '', 'fürdő', 800, 700, ' 90', 630, False, True, False,
       False, True, 567, ' 27'),
      ('333333330', 'Törölt', '', '', 100, 90, '100', 90, False, False, False, True, False,
       0, '  5')],
     deleted=(2,))
forg_spec = ('sorszam C(6); datum D; orvos C(18); pecset C(7); fdat D; bdat D; taj C(20); '
             'szuldat D; kgyszam C(13); bno C(5); antsz C(9); naplo C(10); jog N(1,0); '
             'korr C(2); forghely C(4); orszag C(3); nyomtip C(2); sertek N(12,2); '
             'stbtam N(12,2); sterit N(12,2)')
forg_row = ['1', datetime.date(2024, 3, 1), '123456789012345678', '1234567', None, None,
            '111111110', None, '', 'M1234', '', '', 1, '', '3000', '348', '', 4500, 3000, 1500]
)" +
         (forg_has_szpecs ? R"(
forg_spec += '; szpecs C(5)'
forg_row.append('54321')
)"
                          : "") +
         R"(
make('forg.dbf', forg_spec, [tuple(forg_row)])
make('Forgtet.dbf', 'sorszam C(6); cikk C(9); cikknev C(40); kisz C(20); menny N(5,0); '
     'far N(12,2); tbar N(12,2); tbft N(12,2); etbft N(12,2); tbsz C(3); afa C(3); '
     'ertek N(12,2); tbtam N(12,2); terit N(12,2)',
     [('1', '111111110', 'Iszapkezelés', '', 12, 0, 0, 0, 0, '', '', 0, 0, 0),
      ('1', '222222220', 'Súlyfürdő', '', -3, 0, 0, 0, 0, '', '', 0, 0, 0)],
     deleted=(1,))
make('forghely.dbf', 'forghely C(4); forgnev C(40)', [('3000', 'Fürdő')])
)";
}

// Prints each table's fields as name:type:length:decimals and its records
// (deleted ones marked), as python3-dbf reads them.
std::string read_back_script(const fs::path& folder, const std::string& table) {
  // The folder listing is keyed by lower-case name, so "cikkek" finds CIKKEK.DBF. The first line
  // printed describes the fields and each later line is one record. Values are printed with repr,
  // which keeps the padding of text visible and shows a blank number or date as None.
  return R"(
import dbf, os
folder = r')" +
         folder.string() + R"('
names = {n.lower(): n for n in os.listdir(folder)}
t = dbf.Table(os.path.join(folder, names[')" +
         table + R"(.dbf']))
t.open()
print(' '.join('%s:%s:%d:%d' % (f, chr(t.field_info(f)[0]), t.field_info(f)[1], t.field_info(f)[2])
               for f in t.field_names))
for r in t:
    print(('*' if dbf.is_deleted(r) else ' ') + '|'.join(repr(v) for v in r))
t.close()
)";
}

// Every test calls start itself, because it chooses the older layout, and then reads the upgraded
// tables back through a separate dBase implementation, so an error shared by the engine's reader
// and writer would still show.
class legacy_folder : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!system_python_available()) GTEST_SKIP() << BALNEX_SYSTEM_PYTHON " is missing";
  }
  // A program folder with one older code folder D123456; start-up run over it.
  void start(bool forg_has_szpecs) {
    code = pf.path() / "D123456";
    fs::create_directories(code);
    // Only ceg is written by the engine; the script makes the other tables. Both must be there
    // before the rig runs.
    make_ceg(code, {}, false);
    run_python(legacy_tables_script(code, forg_has_szpecs));
    pf.make_balnex("C:\\AQUIVEL\\D123456");
    // The rig is a member, so what the run holds stays alive until the test ends or resets it.
    rig = std::make_unique<startup_rig>(pf);
    // A failed ASSERT returns from the function it stands in, so start has to be void. The texts
    // of the boxes are printed because they usually tell why start-up stopped.
    ASSERT_EQ(rig->run(), startup_end::open_menu) << ::testing::PrintToString(rig->box.texts());
  }
  // Needs start first, which sets the folder.
  std::string read_back(const std::string& table) {
    return run_python(read_back_script(code, table));
  }

  // Declared before the rig, which keeps a reference to it: members are destroyed in reverse
  // order, so the rig goes first.
  program_folder pf;
  fs::path code;
  std::unique_ptr<startup_rig> rig;
};

TEST_F(legacy_folder, forgdat_gets_the_price_columns_in_order) {
  start(false);
  // The whole output is compared, so this also fixes the order of the columns and the values of
  // the old ones. The added numbers are left blank (None) and not set to 0; added text is blanks.
  EXPECT_EQ(read_back("forgdat"),
            "sorszam:C:6:0 cikk:C:9:0 ksor:N:3:0 kdat:D:8:0 far:N:12:2 tbar:N:12:2 tbft:N:12:2 "
            "tbsz:C:3:0 kvaft:N:12:2 etbft:N:12:2 terit:N:12:2 afa:C:3:0 jog:N:1:0\n"
            " '1     '|'111111110'|1|datetime.date(2024, 3, 4)|None|None|None|'   '|None|None|None|"
            "'   '|None\n"
            " '1     '|'111111110'|2|None|None|None|None|'   '|None|None|None|'   '|None\n");
}

TEST_F(legacy_folder, cikkek_gets_the_previous_price_set_filled_from_the_current_one) {
  start(false);
  const std::string out = read_back("cikkek");
  // Splits the output at its first line end: the fields before it, the records after it.
  const std::string fields = out.substr(0, out.find('\n'));
  EXPECT_EQ(fields,
            "cikk:C:9:0 cikknev:C:40:0 teljnev:C:120:0 kisz:C:20:0 far:N:12:2 tbar:N:12:2 "
            "tbsz:C:3:0 tbft:N:12:2 rkgy:L:1:0 rhon:L:1:0 ruba:L:1:0 r100:L:1:0 r90:L:1:0 "
            "r90ft:N:12:2 afa:C:3:0 r100ft:N:12:2 rfar:N:12:2 rtbar:N:12:2 rtbft:N:12:2 "
            "rtbsz:C:3:0 rr100ft:N:12:2 rr90ft:N:12:2 rafa:C:3:0 erv:D:8:0");
  // The r fields of each record, from r100ft on.
  std::vector<std::string> tails;
  std::istringstream lines(out.substr(out.find('\n') + 1));
  for (std::string line; std::getline(lines, line);) {
    std::size_t at = 0;
    // Steps over the fifteen fields from cikk to afa, each ended by a bar, which leaves at on the
    // first character of r100ft. This works because no value in these rows contains a bar.
    for (int i = 0; i < 15; ++i) at = line.find('|', at) + 1;
    // The first character is the deletion mark, kept so that the third record can be told from the
    // others. For the first service the tail begins " 1200.25|1500.5": the mark, r100ft taken from
    // tbar, then rfar taken from far.
    tails.push_back(line.substr(0, 1) + line.substr(at));
  }
  // python3-dbf wrote ' 50' as '50 ' (it strips leading blanks); the
  // previous set holds the same bytes.
  EXPECT_EQ(tails, (std::vector<std::string>{
                       // r100 true: r100ft = tbar, and rr100ft follows it.
                       " 1200.25|1500.5|1200.25|600.75|'50 '|1200.25|540.5|'TAM'|"
                       "datetime.date(2004, 7, 1)",
                       // r100 false: r100ft and rr100ft 0.
                       " 0.0|800.0|700.0|630.0|'90 '|0.0|567.0|'27 '|datetime.date(2004, 7, 1)",
                       // A deleted service carries the set too, for when it is brought back.
                       "*90.0|100.0|90.0|90.0|'100'|90.0|0.0|'5  '|datetime.date(2004, 7, 1)"}));
}

TEST_F(legacy_folder, forg_gets_its_late_columns_and_wider_stamps) {
  start(false);
  const std::string out = read_back("forg");
  // pecset grows from 7 to 8 in its old place, while the nine missing columns are added after
  // sterit, the last of the older ones.
  EXPECT_EQ(out.substr(0, out.find('\n')),
            "sorszam:C:6:0 datum:D:8:0 orvos:C:18:0 pecset:C:8:0 fdat:D:8:0 bdat:D:8:0 "
            "taj:C:20:0 szuldat:D:8:0 kgyszam:C:13:0 bno:C:5:0 antsz:C:9:0 naplo:C:10:0 "
            "jog:N:1:0 korr:C:2:0 forghely:C:4:0 orszag:C:3:0 nyomtip:C:2:0 sertek:N:12:2 "
            "stbtam:N:12:2 sterit:N:12:2 folytat:L:1:0 szpecs:C:6:0 szjdat:C:2:0 swazon:C:3:0 "
            "vcikdat:C:1:0 hely:C:1:0 cito:C:1:0 jnodatv:L:1:0 engszam:C:25:0");
  // The stamp keeps its digits on the left when widened.
  EXPECT_NE(out.find("|'1234567 '|"), std::string::npos) << out;
}

TEST_F(legacy_folder, forg_with_a_five_character_szpecs_keeps_it_widened_to_six) {
  start(true);
  const std::string out = read_back("forg");
  const std::string fields = out.substr(0, out.find('\n'));
  // An szpecs that is already there stays where it was, before folytat. In a folder without it the
  // new column comes after folytat.
  EXPECT_NE(fields.find("sterit:N:12:2 szpecs:C:6:0 folytat:L:1:0 szjdat:C:2:0"), std::string::npos)
      << fields;
  // Searches again from just behind the first hit: the column must be widened, not added a second
  // time.
  EXPECT_EQ(fields.find("szpecs", fields.find("szpecs") + 1), std::string::npos);
  EXPECT_NE(out.find("|'54321 '|"), std::string::npos) << out;
}

TEST_F(legacy_folder, forgtet_counts_are_filled_from_menny_in_every_record) {
  start(false);
  const std::string out = read_back("forgtet");
  const std::string fields = out.substr(0, out.find('\n'));
  // The three new columns follow the last old one, and the two counts are narrower (3 digits) than
  // menny (5).
  EXPECT_NE(fields.find("terit:N:12:2 fttt:C:9:0 fmenny:N:3:0 tmenny:N:3:0"), std::string::npos)
      << fields;
  EXPECT_NE(out.find(" '1     '|'111111110'|'Iszapkezelés"), std::string::npos) << out;
  // Blank fttt, then both counts equal to menny, 12 in the first record.
  EXPECT_NE(out.find("|'         '|12|12\n"), std::string::npos) << out;
  // The second record is marked deleted and holds -3, so the fill reaches deleted records and
  // keeps the sign.
  EXPECT_NE(out.find("|'         '|-3|-3\n"), std::string::npos) << out;
}

TEST_F(legacy_folder, ceg_gets_besor_and_a_second_start_changes_no_table) {
  start(false);
  const std::string ceg = read_back("ceg");
  // The line end in the text looked for makes besor the last column.
  EXPECT_NE(ceg.find("ojotpass:C:20:0 besor:C:1:0\n"), std::string::npos) << ceg;
  // Room for the sealed password; the plain one stays until the next save.
  EXPECT_NE(ceg.find("ejelpass:C:120:0 "), std::string::npos) << ceg;
  // Five letters and 115 blanks fill the new width of 120, so the value was carried over unchanged
  // from the field of 20.
  EXPECT_NE(ceg.find("|'titok" + std::string(115, ' ') + "'|"), std::string::npos) << ceg;

  std::map<std::string, std::string> before;
  // Takes the bytes of every file in the folder after the first start, not just those of the
  // tables.
  for (const auto& e : fs::directory_iterator(code)) {
    std::ifstream in(e.path(), std::ios::binary);
    before[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  rig.reset();  // the first run's guards go with it, as when the program ends
  // A new rig has its own environment and file locks, so nothing but the files on disk carries
  // over from the first start.
  startup_rig again(pf);
  ASSERT_EQ(again.run(), startup_end::open_menu);
  // Equal counts rule out added files; the loop below then finds any that were changed or removed.
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(code), {})),
            before.size());
  for (const auto& [name, bytes] : before) {
    std::ifstream in(code / name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << name;
  }
}

// The same older folder, started by the real program offscreen: the tables
// it leaves behind read back upgraded in python3-dbf.
TEST(legacy_folder_program, the_real_program_upgrades_an_older_folder) {
  // This test does not use the fixture, so it has to check for Python itself.
  if (!system_python_available()) GTEST_SKIP() << BALNEX_SYSTEM_PYTHON " is missing";
  program_folder pf;
  const fs::path code = pf.path() / "D123456";
  fs::create_directories(code);
  make_ceg(code, {}, false);
  run_python(legacy_tables_script(code, true));
  pf.make_balnex("C:\\AQUIVEL\\D123456");
  const std::string cmd = "cd '" + pf.path().string() +
                          "' && QT_QPA_PLATFORM=offscreen BALNEX_TEST_AUTOCLOSE=1 timeout 60 '"
                          BALNEX_EXECUTABLE "' >/dev/null 2>&1";
  // Zero means that the program ended normally: a stop by ERRHAND gives 1 and a timeout 124. The
  // output is thrown away, so this status is the only sign of a failed run, and it must be checked
  // before the tables are read.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // Returns only the field line; each call starts Python anew.
  const auto fields = [&](const std::string& table) {
    const std::string out = run_python(read_back_script(code, table));
    return out.substr(0, out.find('\n'));
  };
  // Old and new columns are searched for as one text, so the place of the new column is checked
  // along with its presence.
  EXPECT_NE(fields("forgdat").find("kdat:D:8:0 far:N:12:2"), std::string::npos);
  EXPECT_NE(fields("cikkek").find("rafa:C:3:0 erv:D:8:0"), std::string::npos);
  EXPECT_NE(fields("forg").find("pecset:C:8:0"), std::string::npos);
  EXPECT_NE(fields("forg").find("szpecs:C:6:0"), std::string::npos);
  EXPECT_NE(fields("forg").find("jnodatv:L:1:0 engszam:C:25:0"), std::string::npos);
  EXPECT_NE(fields("forgtet").find("fttt:C:9:0 fmenny:N:3:0 tmenny:N:3:0"), std::string::npos);
  EXPECT_NE(fields("ceg").find("besor:C:1:0"), std::string::npos);
  // The field lines say nothing about values, so the records are read once more to see that the
  // counts were filled.
  const std::string forgtet = run_python(read_back_script(code, "forgtet"));
  EXPECT_NE(forgtet.find("|12|12\n"), std::string::npos) << forgtet;
}

}  // namespace
}  // namespace balnex::testing
