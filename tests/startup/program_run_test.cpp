// The real program, started offscreen in a prepared program folder with
// its test hook BALNEX_TEST_AUTOCLOSE (every box answered with its default
// button, every window closed as soon as it shows; what was shown is
// written to standard error).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "startup/use_guard.h"
#include "startup_fixture.h"

namespace balnex::testing {
namespace {

struct program_result {
  // Stays -1 when the shell was ended by a signal and so has no exit code.
  int exit_code = -1;
  std::string output;  // standard error, and standard output
};

// Runs the program through the shell with the folder as its working directory and collects both
// output streams in one string. extra_env is a NAME=value pair placed unquoted before the command,
// so its value must not contain blanks; the folder stands in single quotes and must not contain
// one.
program_result run_program(const std::filesystem::path& folder, const std::string& extra_env = "") {
  const std::string cmd = "cd '" + folder.string() +
                          "' && QT_QPA_PLATFORM=offscreen BALNEX_TEST_AUTOCLOSE=1 " + extra_env +
                          " timeout 60 '" BALNEX_EXECUTABLE "' 2>&1";
  program_result r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  // The output is read to its end first, so the program cannot block on a full pipe. pclose then
  // waits for the shell, whose status is that of the last command; a run stopped by timeout gives
  // 124.
  const int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A plain substring search. The program writes line ends inside a message as backslash letters, so
// the texts looked for spell them "\\n" and "\\r".
bool has(const program_result& r, const std::string& text) {
  return r.output.find(text) != std::string::npos;
}

TEST(program_run, starts_upgrades_asks_for_the_first_settings_and_opens_the_menu) {
  program_folder pf;
  // The stored path comes from another drive and parent folder, yet the folder used is the D123456
  // inside the program folder, as the files checked at the end show.
  pf.make_balnex("C:\\AQUIVEL\\D123456");
  // An empty tbzar stands for a folder that has not been set up yet; the run must then show
  // beallit before main_menu.
  pf.make_current_folder("D123456", {.tbzar = Date{}});
  const auto r = run_program(pf.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const auto first_use = r.output.find("[window] beallit");
  const auto menu = r.output.find("[window] main_menu");
  EXPECT_NE(first_use, std::string::npos) << r.output;
  // This needs its own check: npos is the largest value, so the comparison below would also hold
  // if the menu never opened.
  EXPECT_NE(menu, std::string::npos) << r.output;
  EXPECT_LT(first_use, menu);
  EXPECT_TRUE(std::filesystem::exists(pf / "cegek.dbf"));
  EXPECT_TRUE(std::filesystem::exists(pf / "D123456" / "balnex.dbc"));
  EXPECT_EQ(pf.read_file("balnex.ini"), "EIFE=N\r\n");
}

TEST(program_run, stops_with_its_message_when_there_is_no_code_folder) {
  program_folder pf;
  // The table names D123456, but no such folder is made.
  pf.make_balnex("D123456");
  const auto r = run_program(pf.path());
  // Stopping with this message counts as a normal end, unlike the exit code 1 of ERRHAND.
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(has(r, "[message] HIBA | Nincs kezelhető (TB) elszámoló kód!")) << r.output;
  EXPECT_FALSE(has(r, "main_menu"));
}

TEST(program_run, an_error_in_an_event_handler_ends_in_errhand) {
  program_folder pf;
  pf.make_balnex("D123456");
  pf.make_current_folder("D123456");
  const auto r = run_program(pf.path(), "BALNEX_TEST_FAULT=1");
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(has(r,
                  "[message] Hiba | Hiba kod:    9999\\n\\rHiba uzenet: teszt hiba\\n\\r"
                  "Hibas kod:   BALNEX_TEST_FAULT\\n\\r"))
      << r.output;
}

// The date a test fixes for the program's run: a value that is no date
// stops the program before it touches anything.
TEST(program_run, a_test_date_that_is_no_date_stops_the_program_at_once) {
  program_folder pf;
  pf.make_balnex("D123456");
  pf.make_current_folder("D123456");
  // A day the calendar does not have, a date without its dots, and a word.
  for (const char* value : {"2026.02.30", "20260330", "holnap"}) {
    SCOPED_TRACE(value);
    const auto r = run_program(pf.path(), std::string("BALNEX_TEST_TODAY=") + value);
    // Code 2 keeps this stop apart from an error that ended in ERRHAND, which gives 1.
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_TRUE(has(r, std::string("BALNEX_TEST_TODAY is not a date (yyyy.mm.dd): ") + value))
        << r.output;
    EXPECT_FALSE(has(r, "main_menu"));
    // A normal start creates cegek.dbf, so its absence shows that the stop came before any table
    // work.
    EXPECT_FALSE(std::filesystem::exists(pf / "cegek.dbf"));
  }
}

TEST(program_run, a_second_copy_fails_in_errhand_without_touching_the_folders) {
  program_folder pf;
  pf.make_balnex("D123456");
  pf.make_current_folder("D123456");
  // This test holds the guard a running copy holds for its whole run.
  const auto guard = use_guard::take(store::posix_vfs(), pf / "balnex.dbf", use_kind::shared);
  const auto r = run_program(pf.path());
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(has(r, "[message] Hiba | Hiba kod:    108\\n\\r")) << r.output;
  // A successful start writes both of these files, so the refusal has to come before the first
  // write.
  EXPECT_FALSE(std::filesystem::exists(pf / "cegek.dbf"));
  EXPECT_FALSE(std::filesystem::exists(pf / "balnex.ini"));
}

// A deletion of old prescriptions killed half-way is rolled back or
// completed by the start, which says so, before the folder is used.
TEST(program_run, finishes_an_interrupted_deletion_of_old_prescriptions_and_says_so) {
  namespace fs = std::filesystem;
  struct note_case {
    const char* state;
    const char* said;
  };
  const note_case cases[] = {
      {"preparing",
       "[message] FIGYELEM! | Elszámolási kód: 123456\\n2024.01.01 előtti vények törlése a "
       "program előző futásakor félbeszakadt.\\nA törlés visszavonva, a vények változatlanok."},
      {"switching",
       "[message] FIGYELEM! | Elszámolási kód: 123456\\n2024.01.01 előtti vények törlése a "
       "program előző futásakor félbeszakadt.\\nA törlés most befejeződött: törölve 1 vény, "
       "megmaradt 1 vény.\\nAz előző állapot a forgment, forgtetment és forgdatment táblákban "
       "van."},
  };
  for (const note_case& c : cases) {
    SCOPED_TRACE(c.state);
    program_folder pf;
    pf.make_balnex("D123456");
    // The folder holds two prescriptions by default, which fits the one deleted and one kept in
    // the marker file below.
    const fs::path folder = pf.make_current_folder("D123456");
    const std::string forg_before = pf.read_file("D123456/forg.dbf");
    // The renumbered tables were complete (here: copies of the tables).
    for (const auto& [table, fresh] :
         {std::pair{"forg", "forgxx"}, std::pair{"forgtet", "forgtet_uj"},
          std::pair{"forgdat", "forgdat_uj"}})
      fs::copy_file(folder / (std::string(table) + ".dbf"), folder / (std::string(fresh) + ".dbf"));
    // The marker file as an interrupted run leaves it. Each table line names the table, then its
    // live pair of files, the pair that keeps the previous state, and the fresh pair. With state
    // preparing the start drops the fresh tables; with switching it moves the live ones to the
    // ment names and puts the fresh ones in their place.
    pf.write_file(
        "D123456/forgtorl.jel",
        std::string("balnex-forgtorl 1\nstate ") + c.state +
            "\nyear 2024\ndeleted 1\nkept 1\n"
            "table forg forg.dbf forg.cdx forgment.dbf forgment.cdx forgxx.dbf forgxx.cdx\n"
            "table forgtet forgtet.dbf forgtet.cdx forgtetment.dbf forgtetment.cdx "
            "forgtet_uj.dbf forgtet_uj.cdx\n"
            "table forgdat forgdat.dbf forgdat.cdx forgdatment.dbf forgdatment.cdx "
            "forgdat_uj.dbf forgdat_uj.cdx\nend\n");
    const auto r = run_program(pf.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(has(r, c.said)) << r.output;
    EXPECT_TRUE(has(r, "[window] main_menu")) << r.output;
    EXPECT_FALSE(fs::exists(folder / "forgtorl.jel"));
    for (const char* fresh : {"forgxx.dbf", "forgtet_uj.dbf", "forgdat_uj.dbf"})
      EXPECT_FALSE(fs::exists(folder / fresh)) << fresh;
    // Only a completed switch leaves the previous state behind; a rollback must not create it.
    EXPECT_EQ(fs::exists(folder / "forgment.dbf"), std::string(c.state) == "switching");
    // The fresh table was a copy of the live one, so the size is the same whichever of the two
    // ends up as forg.dbf.
    EXPECT_EQ(pf.read_file("D123456/forg.dbf").size(), forg_before.size());
  }
}

}  // namespace
}  // namespace balnex::testing
