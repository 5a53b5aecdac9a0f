// The installation onto a drive: what a new installation holds when the
// engine opens it, installing twice, and the refusals that leave nothing
// behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "maintenance/install/installation.h"
#include "platform/drive_table.h"
#include "routines/scrambler.h"
#include "store/container/container.h"
#include "support/killed_child.h"
#include "template_fixture.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;
using testing::open_read;
using testing::shared_template;
using testing::temp_folder;

// Entries that install() accepts as they stand. The tests that need a refusal or a second
// installation copy them and change single fields. The drive is in lower case while drive_d maps
// 'D', so the case of the letter must not matter.
install_entries institution() {
  return {.code = "123456",
          .name = "Próba Gyógyfürdő Kft.",
          .postcode = "8765",
          .town = "Forrásliget",
          .street = "Fürdő utca 1.",
          .drive = "d:"};
}

// A drive D: of its own for each test, with a temporary folder as its root. program() and code()
// only compute the paths where the installation is expected and create nothing, so a test can also
// use them to check that a folder is missing.
struct drive_d {
  temp_folder dir;
  platform::drive_table drives;
  drive_d() { drives.set('D', {platform::drive_kind::fixed, dir.path()}); }
  fs::path program() const { return dir.path() / "balnex"; }
  fs::path code() const { return program() / "D123456"; }
};

// Only the finished folders: no temporary folder is left on the drive.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    names.push_back(fs::relative(e.path(), folder).string());
  }
  // A directory is walked in no particular order, so the names are sorted; otherwise two listings
  // of the same drive could differ.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(install, makes_an_installation_the_engine_opens) {
  drive_d d;
  const install_result r = install(shared_template(), d.drives, institution());
  EXPECT_EQ(r.program_folder, d.program());
  EXPECT_EQ(r.code_folder, d.code());

  store::table balnex = open_read(d.program() / "balnex.dbf");
  // The settings record points to the folder of the code just installed. The two are compared as
  // paths, not as strings.
  EXPECT_EQ(fs::path(balnex.record(1).text_trimmed("aktdir")), d.code());
  EXPECT_TRUE(fs::exists(d.program() / "nevjegy.ini"));
  EXPECT_TRUE(fs::exists(d.program() / "data" / "oep.dbf"));

  const auto c = store::container::open(store::posix_vfs(), d.code());
  std::vector<std::string> listed;
  for (const store::catalogue_entry& e : c->tables()) listed.push_back(e.name);
  EXPECT_EQ(listed,
            (std::vector<std::string>{"ceg", "cikkek", "forg", "forghely", "forgtet", "forgdat"}));
  EXPECT_EQ(c->find_table("ceg"), d.code() / "ceg.dbf");
  c->close();

  store::table ceg = open_read(d.code() / "ceg.dbf");
  ASSERT_EQ(ceg.record_count(), 1u);
  const store::record_view rec = ceg.record(1);
  EXPECT_EQ(rec.text_trimmed("tulnev"), "Próba Gyógyfürdő Kft.");
  // The name is stored twice, as plain text in tulnev and scrambled in gyfnev; both have to give
  // back what was entered.
  EXPECT_EQ(DECRYPT_text(rec.raw("gyfnev")), "Próba Gyógyfürdő Kft.");
  EXPECT_EQ(DECRYPT_text(rec.raw("tbkod")), "123456");
  EXPECT_EQ(rec.text_trimmed("irsz"), "8765");
  EXPECT_EQ(rec.text_trimmed("varos"), "Forrásliget");
  EXPECT_EQ(rec.text_trimmed("utca"), "Fürdő utca 1.");
  // The field can be read but holds an empty date, which is why the optional is dereferenced
  // without a check.
  EXPECT_TRUE(rec.date("tbzar")->empty());
  EXPECT_EQ(rec.number("tbsorsz"), Decimal(0));
  for (const char* f : {"ejelnev", "ejelpass", "ojotnev", "ojotpass"}) {
    EXPECT_EQ(rec.text_trimmed(f), "") << f;
  }
  store::table forg = open_read(d.code() / "forg.dbf");
  ASSERT_EQ(forg.record_count(), 1u);
  EXPECT_EQ(forg.record(1).text_trimmed("sorszam"), "");
  testing::expect_tags_fit(d.code());

  // The listing goes through all depths, so a leftover ".installing" name is found inside the
  // program folder as well as beside it.
  for (const std::string& name : entries(d.dir.path())) {
    EXPECT_EQ(name.find(".installing"), std::string::npos) << name;
  }
}

// Installing twice onto the same code would put the empty template over a
// working installation's data: refused, and the installation is untouched.
// A second code on the same drive joins the program folder and its
// settings turn to it.
TEST(install, installing_twice_is_refused_and_a_second_code_joins_the_program_folder) {
  drive_d d;
  install(shared_template(), d.drives, institution());
  {
    store::table ceg = store::table::open(store::posix_vfs(), d.code() / "ceg.dbf");
    // This marks the installation with a text that the template does not hold. The listing of
    // names would stay the same if a table were overwritten, so only this field can show it. The
    // block closes the table before the next install().
    ceg.replace_text(1, "tulnev", "Működő adatok");
  }
  const std::vector<std::string> before = entries(d.dir.path());
  try {
    install(shared_template(), d.drives, institution());
    FAIL() << "installed twice";
  } catch (const install_error& e) {
    EXPECT_NE(std::string(e.what()).find("már van installáció"), std::string::npos) << e.what();
  }
  EXPECT_EQ(entries(d.dir.path()), before);
  EXPECT_EQ(open_read(d.code() / "ceg.dbf").record(1).text_trimmed("tulnev"), "Működő adatok");

  install_entries second = institution();
  // Only the code differs, so the second installation goes to D654321 beside D123456. The aktdir
  // setting then names the new folder, while the marked text in the first one stays.
  second.code = "654321";
  const install_result r = install(shared_template(), d.drives, second);
  EXPECT_EQ(r.code_folder, d.program() / "D654321");
  EXPECT_EQ(fs::path(open_read(d.program() / "balnex.dbf").record(1).text_trimmed("aktdir")),
            r.code_folder);
  EXPECT_EQ(open_read(d.code() / "ceg.dbf").record(1).text_trimmed("tulnev"), "Működő adatok");
  EXPECT_EQ(DECRYPT_text(open_read(r.code_folder / "ceg.dbf").record(1).raw("tbkod")), "654321");
}

// Refusals and outside failures come as install_error with the text the
// user reads, and leave the drive as it was.
TEST(install, refusals_leave_nothing_behind) {
  struct refusal {
    const char* what;
    install_entries entries;
    const char* message;
  };
  // Each copy has one wrong field. Only D is mapped, so "q:" has no folder; "d:\x" is more than a
  // letter and a colon; "12" has two digits where six are needed; and "..\.." has no digit at all,
  // so it must never become part of a folder name.
  install_entries no_drive = institution(), bad_drive = institution(), bad_code = institution(),
                  climbing = institution();
  no_drive.drive = "q:";
  bad_drive.drive = "d:\\x";
  bad_code.code = "12";
  climbing.code = "..\\..";
  const std::vector<refusal> cases = {
      {"a drive without a folder", no_drive, "Q: meghajtó nem érhető el"},
      {"more than a drive", bad_drive, "betűvel és kettősponttal"},
      {"a short code", bad_code, "hat számjegy"},
      {"a code that climbs out", climbing, "hat számjegy"},
  };
  for (const refusal& c : cases) {
    // Each case gets a fresh drive, so anything left behind belongs to that case alone.
    drive_d d;
    try {
      install(shared_template(), d.drives, c.entries);
      ADD_FAILURE() << c.what << ": installed";
    } catch (const install_error& e) {
      // Only a part of the text is looked for, so the rest of the message may change without
      // touching the table of cases.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
    EXPECT_TRUE(entries(d.dir.path()).empty()) << c.what;
  }
}

TEST(install, a_file_where_the_program_folder_belongs_is_told_and_left_alone) {
  {
    // A file where the program folder belongs.
    drive_d d;
    { std::ofstream(d.program()) << "x"; }
    try {
      install(shared_template(), d.drives, institution());
      ADD_FAILURE() << "installed over a file";
    } catch (const install_error& e) {
      EXPECT_NE(std::string(e.what()).find("Az installálás nem sikerült"), std::string::npos)
          << e.what();
    }
    // The one entry still being "balnex" shows that the file was not replaced and that no
    // temporary folder stayed beside it.
    EXPECT_EQ(entries(d.dir.path()), std::vector<std::string>{"balnex"});
  }
}

TEST(install, a_read_only_drive_is_told_and_leaves_nothing) {
  // Permission bits do not stop root, so under root the installation would succeed and the test
  // would fail for no reason.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  drive_d d;
  ASSERT_EQ(::chmod(d.dir.path().c_str(), 0555), 0);
  try {
    install(shared_template(), d.drives, institution());
    // ADD_FAILURE lets the test go on where FAIL would return from it, so the permissions are
    // given back below even when the installation wrongly succeeds.
    ADD_FAILURE() << "installed into a read-only drive";
  } catch (const install_error& e) {
    EXPECT_NE(std::string(e.what()).find("Az installálás nem sikerült"), std::string::npos)
        << e.what();
  }
  ::chmod(d.dir.path().c_str(), 0755);
  EXPECT_TRUE(entries(d.dir.path()).empty());

  // An existing program folder that refuses writing: the new code folder
  // never appears.
  fs::create_directory(d.program());
  // The root of the drive can be written again here and only the program folder refuses, so this
  // takes the path of joining an existing folder.
  ASSERT_EQ(::chmod(d.program().c_str(), 0555), 0);
  EXPECT_THROW(install(shared_template(), d.drives, institution()), install_error);
  ::chmod(d.program().c_str(), 0755);
  EXPECT_FALSE(fs::exists(d.code()));
}

// A kill at any moment leaves either no installation or a complete one;
// the next installation clears what a killed one left and completes.
TEST(install, a_kill_at_any_moment_leaves_no_half_installation) {
  const int rounds = balnex::testing::kill_rounds(8, 40);
  // The fixed seed gives the same sequence of random numbers in each run. The delays drawn from it
  // lie between 0 and 8000 microseconds, so that the kill can fall on different steps of the
  // installation.
  std::mt19937 random(24);
  for (int round = 0; round < rounds; ++round) {
    drive_d d;
    balnex::testing::run_killed_child(
        [&] {
          // The child leaves by _exit whether install() throws or not. It must not return into the
          // test, where it would run the remaining checks and the destructor of drive_d on a
          // folder that the parent still uses.
          try {
            install(shared_template(), d.drives, institution());
          } catch (...) {
            ::_exit(1);
          }
          ::_exit(0);
        },
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(random)));
    // The program folder is the sign that decides: once it exists, the settings, the filled-in ceg
    // record and the forg placeholder must all be there. Without it, a new installation has to
    // succeed over whatever the killed one left.
    if (fs::exists(d.program())) {
      EXPECT_TRUE(fs::exists(d.program() / "balnex.dbf")) << round;
      EXPECT_EQ(open_read(d.code() / "ceg.dbf").record(1).text_trimmed("tulnev"),
                "Próba Gyógyfürdő Kft.")
          << round;
      EXPECT_EQ(open_read(d.code() / "forg.dbf").record_count(), 1u) << round;
    } else {
      install(shared_template(), d.drives, institution());
      for (const std::string& name : entries(d.dir.path())) {
        EXPECT_EQ(name.find(".installing"), std::string::npos) << round << ": " << name;
      }
      EXPECT_EQ(open_read(d.code() / "forg.dbf").record_count(), 1u) << round;
    }
  }
}

// Two installations onto one drive at the same moment, each with its own
// code: each either finishes whole or is told that it failed, never builds
// in the other's folder, and nothing temporary is left.
TEST(install, two_installations_at_the_same_moment_never_share_a_folder) {
  const int rounds = balnex::testing::kill_rounds(4, 20);
  for (int round = 0; round < rounds; ++round) {
    drive_d d;
    install_entries second = institution();
    second.code = "654321";
    second.name = "Második Fürdő Kft.";
    pid_t pids[2];
    for (int i = 0; i < 2; ++i) {
      pids[i] = ::fork();
      ASSERT_GE(pids[i], 0);
      if (pids[i] != 0) continue;
      // The exit status carries the outcome to the parent: 0 for a finished installation, 2 for a
      // refusal told by install_error, and 1 for any other exception, which the parent counts as a
      // failure.
      try {
        install(shared_template(), d.drives, i == 0 ? institution() : second);
      } catch (const install_error&) {
        ::_exit(2);  // told
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    int done = 0;
    for (int i = 0; i < 2; ++i) {
      int status = 0;
      ::waitpid(pids[i], &status, 0);
      // A child ended by a signal has no exit status to read, so a crash stops the test here.
      ASSERT_TRUE(WIFEXITED(status)) << round;
      const int code = WEXITSTATUS(status);
      EXPECT_TRUE(code == 0 || code == 2) << round << ": " << code;
      if (code != 0) continue;
      ++done;
      // One branch is a temporary and the other a variable, so the conditional yields a new
      // object, and the reference keeps it alive until the end of the loop body.
      const install_entries& e = i == 0 ? institution() : second;
      const fs::path folder = d.program() / ("D" + e.code);
      EXPECT_EQ(open_read(folder / "ceg.dbf").record(1).text_trimmed("tulnev"), e.name) << round;
      EXPECT_EQ(open_read(folder / "forg.dbf").record_count(), 1u) << round;
      testing::expect_tags_fit(folder);
    }
    // One of the two may be refused, but not both.
    EXPECT_GE(done, 1) << round;
    // Which code comes last is left to chance, so the setting is not compared with a fixed folder.
    // It only has to name one that holds an installation.
    const fs::path aktdir(open_read(d.program() / "balnex.dbf").record(1).text_trimmed("aktdir"));
    EXPECT_TRUE(fs::exists(aktdir / "ceg.dbf")) << round;
    for (const std::string& name : entries(d.dir.path())) {
      EXPECT_EQ(name.find(".installing"), std::string::npos) << round << ": " << name;
    }
  }
}

}  // namespace
}  // namespace balnex::maintenance
