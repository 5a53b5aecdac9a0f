// The restore: the current company or all of them put back from a backup,
// nothing changed when it is declined, refused or cannot read the backup,
// and the program ends once its container is closed.
#include "maintenance/backup/restore_run.h"

#include <gtest/gtest.h>

#include <fstream>

#include "maintenance/backup/backup_folders.h"
#include "maintenance/backup/backup_messages.h"
#include "maintenance/backup/backup_run.h"
#include "maintenance/backup/restore_note.h"
#include "maintenance_fixture.h"
#include "routines/scripted_message_box.h"
#include "support/file_size_limit.h"

namespace balnex::maintenance::testing {
namespace {

// The company files of a folder (what a backup copies).
std::map<std::string, std::string> company_files(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& [name, digest] : folder_contents(folder))
    if (is_company_file(name)) out[name] = digest;
  return out;
}

std::string file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two companies backed up, then changed everywhere: new prescriptions in
// both, a changed global settings table and company list, a file the
// backup does not hold.
struct restore_rig {
  restore_rig() {
    inst.add_company("654321", "Termál Zrt.");
    fs::create_directory(inst.tmp().path() / "usb");
    {
      session s(inst.code_folder());
      platform::fixed_clock clock{ymd(2024, 10, 25), {9, 0, 0}};
      scripted_message_box quiet;
      backup = run_backup({s.areas(), clock, quiet}, inst.tmp().path() / "usb").folder;
    }
    for (const char* code : {"123456", "654321"}) {
      session s(inst.code_folder(code));
      s.add_prescription(900, ymd(2024, 10, 24));
    }
    {
      session s(inst.code_folder());
      s.with_table((inst.program() / "balnex").string(),
                   [](store::cursor& c) { c.replace_date("tb400dat", ymd(2030, 1, 1)); });
      s.with_table((inst.program() / "cegek").string(), [](store::cursor& c) {
        c.append_blank();
        c.replace_text("varos", "Hévíz");
      });
    }
    std::ofstream(inst.code_folder() / "jegyzet.txt") << "kept";
    env.tbkod = "123456";
  }

  restore_outcome run(session& s, restore_scope scope, mb_answer answer = mb_answer::yes) {
    mb.add_answer(answer);
    return run_restore({s.areas(), env, mb}, backup, scope);
  }

  installation inst;
  fs::path backup;
  environment env;
  scripted_message_box mb;
};

TEST(restore, the_current_code_only_puts_back_that_company_and_nothing_else) {
  restore_rig r;
  const auto other_before = company_files(r.inst.code_folder("654321"));
  const std::string balnex_before = file_bytes(r.inst.program() / "balnex.dbf");
  const std::string cegek_before = file_bytes(r.inst.program() / "cegek.dbf");
  session s(r.inst.code_folder());
  EXPECT_EQ(r.run(s, restore_scope::current_code), restore_outcome::done);
  EXPECT_EQ(r.mb.texts(), (std::vector<std::string>{
                              "Biztosan ?", "A BALNEX program most kilép, kérem indítsa újra!"}));
  EXPECT_EQ(r.mb.messages()[0].default_button, 2);
  EXPECT_EQ(r.mb.messages()[1].title, "FIGYELEM!");
  EXPECT_TRUE(r.env.menukilep);
  EXPECT_EQ(company_files(r.inst.code_folder()), company_files(r.backup / "D123456"));
  EXPECT_EQ(company_files(r.inst.code_folder("654321")), other_before);
  EXPECT_EQ(file_bytes(r.inst.program() / "balnex.dbf"), balnex_before);
  EXPECT_EQ(file_bytes(r.inst.program() / "cegek.dbf"), cegek_before);
  // A file the backup does not hold stays; the staging folder and the note go.
  EXPECT_EQ(file_bytes(r.inst.code_folder() / "jegyzet.txt"), "kept");
  EXPECT_FALSE(fs::exists(restore_staging(r.inst.program())));
  EXPECT_FALSE(fs::exists(restore_note_path(r.inst.program())));
  // The restored company opens as it was backed up.
  session after(r.inst.code_folder());
  for (const std::string& s900 : after.serials("forg")) EXPECT_NE(s900, serial(900));
}

TEST(restore, all_codes_put_back_every_company_and_the_program_folder_tables) {
  restore_rig r;
  // A company that is in the backup only comes back too.
  fs::remove_all(r.inst.code_folder("654321"));
  session s(r.inst.code_folder());
  EXPECT_EQ(r.run(s, restore_scope::all_codes), restore_outcome::done);
  for (const char* code : {"D123456", "D654321"})
    EXPECT_EQ(company_files(r.inst.program() / code), company_files(r.backup / code)) << code;
  for (const char* table : {"balnex.dbf", "cegek.dbf"})
    EXPECT_EQ(file_bytes(r.inst.program() / table), file_bytes(r.backup / table)) << table;
  EXPECT_TRUE(r.env.menukilep);
}

TEST(restore, no_changes_nothing_and_leaves_the_tables_open) {
  restore_rig r;
  const auto before = folder_contents(r.inst.program());
  session s(r.inst.code_folder());
  s.areas().open({"forg", "forg"});
  EXPECT_EQ(r.run(s, restore_scope::all_codes, mb_answer::no), restore_outcome::declined);
  EXPECT_EQ(r.mb.texts(), std::vector<std::string>{"Biztosan ?"});
  EXPECT_TRUE(s.areas().is_open("forg"));
  EXPECT_TRUE(s.areas().current_container()->is_open());
  EXPECT_FALSE(r.env.menukilep);
  s.areas().close("forg");
  EXPECT_EQ(folder_contents(r.inst.program()), before);
}

TEST(restore, a_backup_without_company_folders_restores_nothing) {
  restore_rig r;
  for (const char* code : {"D123456", "D654321"}) fs::remove_all(r.backup / code);
  const auto before = folder_contents(r.inst.program());
  session s(r.inst.code_folder());
  EXPECT_EQ(r.run(s, restore_scope::all_codes), restore_outcome::nothing);
  EXPECT_EQ(r.mb.texts(), (std::vector<std::string>{"Biztosan ?", "Nincs visszatölthető adat!"}));
  EXPECT_EQ(r.mb.messages()[1].title, "HIBA");
  EXPECT_EQ(folder_contents(r.inst.program()), before);
  EXPECT_FALSE(r.env.menukilep);
  // The current code alone: a backup of other companies holds nothing for it.
  restore_rig other;
  fs::remove_all(other.backup / "D123456");
  session s2(other.inst.code_folder());
  EXPECT_EQ(other.run(s2, restore_scope::current_code), restore_outcome::nothing);
}

TEST(restore, another_desk_in_the_data_refuses_it_and_nothing_changes) {
  restore_rig r;
  const auto before = folder_contents(r.inst.program());
  session mine(r.inst.code_folder());
  session other(r.inst.code_folder());  // another copy of the program on the same company
  EXPECT_EQ(r.run(mine, restore_scope::current_code), restore_outcome::in_use);
  ASSERT_EQ(r.mb.messages().size(), 3u);
  EXPECT_EQ(r.mb.messages()[1].text, restore_in_use_message("D123456/balnex.dct").text);
  EXPECT_EQ(r.mb.messages()[2].text, restore_exit_message().text);
  EXPECT_TRUE(r.env.menukilep);
  EXPECT_EQ(folder_contents(r.inst.program()), before);
}

TEST(restore, a_backup_that_cannot_be_copied_changes_nothing_and_the_program_goes_on) {
  restore_rig r;
  const auto before = folder_contents(r.inst.program());
  session s(r.inst.code_folder());
  restore_outcome got;
  {
    const balnex::testing::file_size_limit full(2048);
    got = r.run(s, restore_scope::all_codes);
  }
  EXPECT_EQ(got, restore_outcome::unreadable);
  ASSERT_EQ(r.mb.messages().size(), 2u);
  EXPECT_EQ(r.mb.messages()[1].text.rfind(restore_failed_message("").text, 0), 0u);
  EXPECT_FALSE(r.env.menukilep);
  EXPECT_TRUE(s.areas().current_container()->is_open());
  EXPECT_EQ(folder_contents(r.inst.program()), before);
}

}  // namespace
}  // namespace balnex::maintenance::testing
