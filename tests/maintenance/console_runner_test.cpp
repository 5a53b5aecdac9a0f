// The table-change runner on a demo installation: records marked "OK" and
// empty names skipped, a missing table "-" with nothing of it run, the
// commands run before and on "aktfil", a failing command unexpected, and
// names that point out of the program folder treated as missing.
#include "maintenance/console/table_change_runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "maintenance/template/demo_installation.h"
#include "store/cursor/table_lookup.h"
#include "store/cursor/work_area.h"
#include "template_fixture.h"

namespace balnex::maintenance::console {
namespace {

namespace fs = std::filesystem;
using store::field_def;
using store::field_type;

// One row of the command table as a test writes it. The members stand in column order, so a brace
// list such as {"oep", "", "WIDEN aktfil kisz 5", "", ""} fills the table left to right.
struct change {
  const char* filenev;
  const char* m1;
  const char* m2;
  const char* m3;
  const char* jel;
};

// Creates the file anew and fills it through the store's own table code. The table object is
// local, so it is gone before a test lets the runner open the same file.
void write_command_table(const fs::path& file, std::initializer_list<change> rows) {
  const std::vector<field_def> fields = {
      {"filenev", field_type::character, 40, 0}, {"muvelet1", field_type::character, 120, 0},
      {"muvelet2", field_type::character, 120, 0}, {"muvelet3", field_type::character, 120, 0},
      {"jel", field_type::character, 2, 0}};
  store::table t = store::table::create(store::posix_vfs(), file, fields);
  for (const change& c : rows) {
    // append_blank hands back the new record's number, which the five replacements then address.
    const std::uint32_t r = t.append_blank();
    t.replace_text(r, "filenev", c.filenev);
    t.replace_text(r, "muvelet1", c.m1);
    t.replace_text(r, "muvelet2", c.m2);
    t.replace_text(r, "muvelet3", c.m3);
    t.replace_text(r, "jel", c.jel);
  }
}

std::string file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class console_runner_test : public ::testing::Test {
 protected:
  // The order matters: the work areas are built on the finished program folder, and the executor
  // holds on to the areas. As members they are destroyed in reverse, the executor first.
  void SetUp() override {
    program = root.path() / "prog";
    make_demo_installation(testing::shared_template(), program, *Date::from_ymd(2024, 10, 25));
    areas = std::make_unique<store::work_areas>(store::posix_vfs(), program);
    commands = std::make_unique<command_executor>(*areas);
    oep = *store::find_path_nocase(store::posix_vfs(), program / "data" / "oep.dbf");
  }
  testing::temp_folder root;
  fs::path program, oep;
  std::unique_ptr<store::work_areas> areas;
  std::unique_ptr<command_executor> commands;
};

TEST_F(console_runner_test, skips_ok_lists_missing_and_runs_the_rest) {
  const std::uint32_t count = testing::open_read(oep).record_count();
  // The copy really exists where "../outside" leads from the program folder, so a "-" for it
  // cannot be put down to an absent file.
  fs::copy_file(oep, root.path() / "outside.dbf");
  const std::string outside = file_bytes(root.path() / "outside.dbf");
  // Each row that must not run would leave a trace of its own: a column skip, hiba or ures in oep,
  // or changed bytes in the outside copy.
  write_command_table(program / "PROBA.DBF",
                      {{"oep", "", "ADD COLUMN aktfil skip C 4", "", "OK"},
                       {"nincs", "ADD COLUMN oep hiba C 4", "", "", ""},
                       {"", "ADD COLUMN oep ures C 4", "", "", ""},
                       {"../outside", "", "DELETE aktfil", "", ""},
                       {"oep", "COUNT oep", "ADD COLUMN aktfil megj C 10",
                        "REPLACE aktfil megj WITH 'kész'", ""}});
  EXPECT_TRUE(command_table_exists(*areas, "proba"));
  const std::vector<runner_row> rows = run_table_changes(*areas, *commands, "proba");
  // Five rows give three results: the one marked "OK" and the one without a name vanish, the
  // others keep the table's order.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].table, "nincs");
  EXPECT_EQ(rows[0].status, "-");
  // The three commands are joined by '*' with empty ones kept, so one command and two blanks end
  // in "**". They are listed even though none was run.
  EXPECT_EQ(rows[0].commands, "ADD COLUMN oep hiba C 4**");
  EXPECT_EQ(rows[1].table, "../outside");
  EXPECT_EQ(rows[1].status, "-");
  EXPECT_EQ(rows[2].table, "oep");
  EXPECT_EQ(rows[2].status, "OK");
  EXPECT_EQ(rows[2].records, int(count));
  EXPECT_EQ(rows[2].commands, "COUNT oep*ADD COLUMN aktfil megj C 10*REPLACE aktfil megj WITH 'kész'");
  EXPECT_TRUE(areas->aliases().empty());
  // Proves that the DELETE never reached the copy.
  EXPECT_EQ(file_bytes(root.path() / "outside.dbf"), outside);

  // The checks above need no Python; only the second reading by an independent library is skipped.
  if (!testing::system_python_available()) GTEST_SKIP() << "no /usr/bin/python3 with dbf";
  const std::string out = testing::run_python(
      "import dbf\n"
      "t = dbf.Table(r'" + oep.string() + "'); t.open()\n"
      "names = t.field_names\n"
      "print('megj' in names, 'skip' in names, 'hiba' in names, 'ures' in names, len(t))\n"
      "print(all(r.megj.strip() == 'kész' for r in t))\n"
      "p = dbf.Table(r'" + (program / "PROBA.DBF").string() + "'); p.open()\n"
      "print([r.jel.strip() for r in p])\n");
  // The last row's jel is still empty: a successful run reports "OK" in its result but does not
  // write it to the command table.
  EXPECT_EQ(out, "True False False False " + std::to_string(count) + "\nTrue\n['OK', '', '', '', '']\n");
}

TEST_F(console_runner_test, a_failing_command_is_unexpected) {
  write_command_table(program / "proba.dbf", {{"oep", "", "WIDEN aktfil kisz 5", "", ""}});
  EXPECT_THROW(run_table_changes(*areas, *commands, "proba"), runner_failure);
  // The work areas must be released on the way out of the exception too.
  EXPECT_TRUE(areas->aliases().empty());
}

TEST_F(console_runner_test, the_command_table_must_be_a_bare_name_of_the_program_folder) {
  // With this copy in place "../prog/kint" leads to an existing file of the right folder, yet it
  // must be refused for its form alone.
  fs::copy_file(oep, program / "kint.dbf");
  for (const char* name : {"../prog/kint", "/tmp/kint", "data", "c:kint", "kint;ls"})
    EXPECT_FALSE(command_table_exists(*areas, name)) << name;
  EXPECT_TRUE(command_table_exists(*areas, "KINT"));
  EXPECT_FALSE(command_table_exists(*areas, "oep"));  // in DATA, not the program folder
}

}  // namespace
}  // namespace balnex::maintenance::console
