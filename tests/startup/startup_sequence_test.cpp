// The start-up sequence over prepared program folders: where it stops,
// what it finds, what it leaves behind, and what it asks of the windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "routines/program_error.h"
#include "routines/scrambler.h"
#include "startup/error_info.h"
#include "startup/folder_tables.h"
#include "startup_fixture.h"
#include "store/container/journal_refused.h"
#include "store/table/table.h"
#include "support/lockless_vfs.h"

namespace balnex::testing {
namespace {

namespace fs = std::filesystem;

// Maps the name of each regular file directly in the folder to its full bytes, read in binary so
// that line ends count too. Comparing two such maps shows a file added, removed, renamed or
// changed. Subfolders are not entered, so a program folder and its code folder need two separate
// snapshots.
std::map<std::string, std::string> files_of(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

store::table open(const fs::path& folder, const std::string& name) {
  return open_folder_table(store::posix_vfs(), folder, name);
}

// The count is checked with EXPECT_EQ because gtest's ASSERT macros need a function that returns
// void, and this one returns the message. With two messages in the box the test is marked failed
// but goes on with the last of them.
const message& only_message(const scripted_message_box& box) {
  EXPECT_EQ(box.messages().size(), 1u);
  return box.messages().back();
}

TEST(startup_stops, without_a_code_folder) {
  struct stop_case {
    std::vector<std::string> folders;
    int step;
  };
  // data alone is one entry: fewer than two. data and D followed by a
  // letter pass the first count and find no code folder. DATA in capitals
  // is never one either, nor a file named like a code folder.
  for (const auto& c :
       std::vector<stop_case>{{{}, 15}, {{"Dx"}, 17}, {{"DATA2x", "Dabc"}, 17}, {{"dAtA"}, 17}}) {
    program_folder pf;
    pf.make_balnex("C:\\AQUIVEL\\D123456");
    for (const auto& name : c.folders) {
      fs::create_directories(pf / name);
      // A ceg table in the folder leaves the name as the reason for passing it over. The false
      // asks for the older layout without besor, so an upgrade done here by mistake would show up
      // in the file comparison at the end.
      make_ceg(pf / name, {}, false);
    }
    pf.write_file("d999999", "a file, not a folder");  // counted at 15, skipped at 16
    // Without added folders, data and this file would make two entries, enough to pass step 15,
    // and the run would stop at 17 like the other cases.
    if (c.step == 15) fs::remove(pf / "d999999");
    const auto before =
        c.folders.empty() ? std::map<std::string, std::string>{} : files_of(pf / c.folders.front());
    startup_rig rig(pf);
    EXPECT_EQ(rig.run(), startup_end::stopped);
    EXPECT_EQ(rig.sequence->stopped_at(), c.step);
    const message& m = only_message(rig.box);
    EXPECT_EQ(m.text, "Nincs kezelhető (TB) elszámoló kód!");
    EXPECT_EQ(m.title, "HIBA");
    EXPECT_EQ(m.icon, mb_icon::stop);
    EXPECT_EQ(m.buttons, mb_buttons::ok);
    // Step 17 lies after step 16, where the containers of code folders are rebuilt, so an empty
    // list shows that no folder was taken for one on the way.
    EXPECT_TRUE(rig.containers.rebuilt.empty());
    if (!c.folders.empty()) {
      EXPECT_EQ(files_of(pf / c.folders.front()), before);
    }
  }
}

TEST(startup_code_folders, are_d_and_a_digit_in_either_case_of_any_length) {
  program_folder pf;
  pf.make_balnex("C:\\AQUIVEL\\D12");
  pf.make_current_folder("D12", {.code = "12"});
  pf.make_current_folder("d654321", {.name = "Másik", .code = "654321"});
  // Both names begin with D but go on with a letter, so they must stay out of the list although
  // they stand beside real code folders.
  fs::create_directories(pf / "Data");
  fs::create_directories(pf / "Dokumentumok");
  startup_rig rig(pf);
  ASSERT_EQ(rig.run(), startup_end::open_menu);
  std::vector<std::string> names;
  for (const auto& f : rig.sequence->code_folders()) names.push_back(f.name);
  // D12 comes first whether or not letter case counts in the sorting: 'D' is below 'd' in byte
  // order, and 1 is below 6 when case is ignored. The rebuilds below follow the same order.
  EXPECT_EQ(names, (std::vector<std::string>{"D12", "d654321"}));
  EXPECT_EQ(rig.containers.rebuilt, (std::vector<fs::path>{pf / "D12", pf / "d654321"}));
  EXPECT_FALSE(rig.env.egyceg);

  // cegek: one row per code folder, name plain, code as stored.
  auto cegek = open(pf.path(), "cegek");
  ASSERT_EQ(cegek.record_count(), 2u);
  EXPECT_EQ(cegek.record(2).text_trimmed("gyfnev"), "Másik");
  EXPECT_EQ(cegek.record(2).text_trimmed("varos"), "Hévíz");
  // The code is checked in both directions: the stored bytes decrypt to 654321, and encrypting
  // 654321 gives exactly the stored bytes. The second check would catch a row that can be read
  // back but was written differently, for instance with other padding.
  EXPECT_EQ(DECRYPT_text(cegek.record(2).raw("tbkod")), "654321");
  EXPECT_EQ(cegek.record(2).raw("tbkod"), CRYPT_text("654321"));
}

TEST(startup_current_code, sets_the_globals_the_caption_and_w_fd) {
  program_folder pf;
  pf.make_balnex("C:\\régi hely\\D123456");
  pf.make_current_folder("D123456", {.ejelnev = "123456USER"}, 3);
  pf.write_file("balnex.ini", "tbcd=I\r\nCSOPORTOS=I\r\ntbcre=N\r\nEIFE=I\r\n");
  fs::create_directories(pf / "c_drive" / "EJELENT");
  pf.write_file("c_drive/EJELENT/EJELENT.EXE", "x");
  startup_rig rig(pf);
  ASSERT_EQ(rig.run(), startup_end::open_menu);

  const std::string home = pf.path().string();
  const environment& env = rig.env;
  // The globals follow two conventions. fokonyvtar, kurdir, aktualis and maktualis have no slash
  // at the end, while home_path, excel_path, tb_path and tbutv end in one, so that a file name can
  // be appended to them directly. Mixing the two gives paths with a doubled or a lost slash.
  EXPECT_EQ(env.fokonyvtar, home);
  EXPECT_EQ(env.kurdir, home);
  EXPECT_EQ(env.home_path, home + "/");
  EXPECT_EQ(env.excel_path, home + "/excel/");
  EXPECT_EQ(env.tb_path, home + "/tbfelad/");
  EXPECT_TRUE(fs::is_directory(pf / "excel"));
  EXPECT_TRUE(fs::is_directory(pf / "tbfelad"));
  EXPECT_EQ(env.aktualis, home + "/D123456");  // re-rooted from the old place
  EXPECT_EQ(env.maktualis, env.aktualis);
  EXPECT_EQ(env.tbutv, home + "/D123456/");
  EXPECT_EQ(env.ytbkod, "123456");
  EXPECT_EQ(env.tbkod, "123456");
  EXPECT_EQ(env.gyfnev, "Gyógyfürdő Kft.");
  EXPECT_EQ(env.varos, "Hévíz");
  EXPECT_EQ(env.utsocikk, "222222220");
  EXPECT_TRUE(env.tbcd && env.csoportos && env.eife && env.evan && env.ejelent_folder);
  EXPECT_FALSE(env.tbcre);
  EXPECT_TRUE(env.xejelent);
  EXPECT_TRUE(env.egyceg);
  EXPECT_FALSE(env.vanbno);
  EXPECT_FALSE(env.j_fejl);
  EXPECT_EQ(env.drvout, "  ");
  // Comparing the whole list also checks that the caption was set exactly once, with the current
  // code already in it.
  EXPECT_EQ(rig.ui.captions,
            (std::vector<std::string>{"Aquivel - Gyógyfürdő elszámolási rendszer v3.11   2024.10.25"
                                      " ( TB kód - 123456 )"}));
  EXPECT_TRUE(rig.ui.forms.empty());  // tbzar is set: no first-use settings
  EXPECT_EQ(rig.containers.opened, (std::vector<fs::path>{pf / "D123456"}));
  EXPECT_TRUE(rig.box.messages().empty());
  // The new place is written back to the settings table, replacing the path under C:\régi hely, so
  // the stored value agrees with env.aktualis.
  EXPECT_EQ(open(pf.path(), "balnex").record(1).text_trimmed("aktdir"), home + "/D123456");

  // w_fd: forgdat's structure and its first record.
  auto w_fd = open(pf.path(), "w_fd");
  auto forgdat = open(pf / "D123456", "forgdat");
  // forgdat was made with three records and just one may arrive here. Counting deleted records as
  // well rules out extra rows that are merely marked as deleted.
  ASSERT_EQ(w_fd.record_count_with_deleted(), 1u);
  EXPECT_EQ(w_fd.record(1).bytes(), forgdat.record(1).bytes());
  EXPECT_EQ(w_fd.fields().size(), forgdat.fields().size());
}

TEST(startup_current_code, w_fd_of_an_empty_forgdat_is_empty_and_replaces_an_old_one) {
  program_folder pf;
  pf.make_balnex("D123456");
  pf.make_current_folder("D123456", {}, 0);
  // The content is not a valid table and the name is in capitals. Start-up has to remove the file
  // rather than open it, and on a case-sensitive file system it must find it by ignoring case, or
  // W_FD.DBF would remain beside the new w_fd.
  pf.write_file("W_FD.DBF", "an old work table");
  startup_rig rig(pf);
  ASSERT_EQ(rig.run(), startup_end::open_menu);
  EXPECT_FALSE(fs::exists(pf / "W_FD.DBF"));
  EXPECT_EQ(open(pf.path(), "w_fd").record_count_with_deleted(), 0u);
  EXPECT_EQ(rig.env.utsocikk, "");
}

TEST(startup_tb400dat, an_empty_one_becomes_2024_06_16) {
  struct date_case {
    bool column_missing;
    Date today;
    bool pecset6;
  };
  // The first and third cases sit on either side of the limit: pecset6 is already true on
  // 2024-06-16 itself and still false the day before. The second runs on 2024-10-25 without the
  // column and must still store 2024-06-16, which shows that the date filled in is a fixed one and
  // not today's.
  for (const auto& c : std::vector<date_case>{{false, ymd(2024, 6, 16), true},
                                              {true, ymd(2024, 10, 25), true},
                                              {false, ymd(2024, 6, 15), false}}) {
    program_folder pf;
    pf.make_balnex("D123456", {}, c.column_missing);
    pf.make_current_folder("D123456");
    startup_rig rig(pf, c.today);
    ASSERT_EQ(rig.run(), startup_end::open_menu);
    EXPECT_EQ(open(pf.path(), "balnex").record(1).date("tb400dat"), ymd(2024, 6, 16));
    EXPECT_EQ(rig.env.pecset6, c.pecset6) << c.today;
  }
}

TEST(startup_tb400dat, a_set_date_is_kept_and_decides_pecset6) {
  program_folder pf;
  pf.make_balnex("D123456", ymd(2025, 1, 1));
  pf.make_current_folder("D123456");
  // This day is one before the stored date but well after 2024-06-16. If start-up replaced the
  // stored date with the default, pecset6 would come out true, so the false below depends on the
  // date being kept.
  startup_rig rig(pf, ymd(2024, 12, 31));
  ASSERT_EQ(rig.run(), startup_end::open_menu);
  EXPECT_FALSE(rig.env.pecset6);
  EXPECT_EQ(open(pf.path(), "balnex").record(1).date("tb400dat"), ymd(2025, 1, 1));
}

TEST(startup_first_use, an_empty_tbzar_opens_beallit_before_the_menu) {
  program_folder pf;
  pf.make_balnex("D123456");
  // Date{} is the empty date, and that is what asks for the first-use settings. The tests that
  // leave tbzar at the fixture's value expect no beallit form.
  pf.make_current_folder("D123456", {.tbzar = Date{}});
  startup_rig rig(pf);
  bool ceg_usable = false;
  // The callback runs in the middle of run() and plays the user's part by filling in ejelnev. A
  // value of ceg read before the form was shown would miss this change.
  rig.ui.on_form = [&](std::string_view name) {
    // The form works on ceg itself: start-up must not hold it exclusively.
    if (name == "beallit") ceg_usable = true;
    auto ceg = open(pf / "D123456", "ceg");
    ceg.replace_text(1, "ejelnev", "123456USER");
  };
  ASSERT_EQ(rig.run(), startup_end::open_menu);
  EXPECT_EQ(rig.ui.forms, (std::vector<std::string>{"beallit"}));
  EXPECT_TRUE(ceg_usable);
  EXPECT_TRUE(rig.env.xejelent);  // read after the form
}

TEST(startup_service_console, dbu_txt_opens_the_console_and_asks_two_questions) {
  struct answers_case {
    mb_answer delete_it, go_on;
    bool kept;
    startup_end end;
  };
  for (const auto& c :
       std::vector<answers_case>{{mb_answer::yes, mb_answer::yes, false, startup_end::open_menu},
                                 {mb_answer::no, mb_answer::no, true, startup_end::stopped}}) {
    program_folder pf;
    pf.make_balnex("D123456");
    pf.make_current_folder("D123456");
    pf.write_file("DBU.TXT", "");
    startup_rig rig(pf);
    // The answers are queued before the run and used in the order of the questions: first whether
    // to delete DBU.TXT, then whether to go on.
    rig.box.add_answer(c.delete_it);
    rig.box.add_answer(c.go_on);
    EXPECT_EQ(rig.run(), c.end);
    EXPECT_EQ(rig.ui.forms.front(), "dbu");
    ASSERT_EQ(rig.box.messages().size(), 2u);
    for (const message& m : rig.box.messages()) {
      EXPECT_EQ(m.title, "");
      EXPECT_EQ(m.icon, mb_icon::question);
      EXPECT_EQ(m.buttons, mb_buttons::yes_no);
      // In a yes/no box the second button is No, so pressing Enter without reading keeps the file
      // and ends the start.
      EXPECT_EQ(m.default_button, 2);
    }
    EXPECT_EQ(rig.box.texts(), (std::vector<std::string>{"Töröljem a DBU.txt-t?", "Folytatás?"}));
    EXPECT_EQ(fs::exists(pf / "DBU.TXT"), c.kept);
    if (c.end == startup_end::stopped) {
      EXPECT_EQ(rig.sequence->stopped_at(), 7);
      EXPECT_FALSE(fs::exists(pf / "cegek.dbf"));  // nothing after the console ran
    }
  }
}

TEST(startup_aktdir, naming_a_folder_that_is_gone_falls_back_to_the_first_code_folder) {
  program_folder pf;
  // No D111111 folder exists here, while two others do. The path is first re-rooted, which is why
  // the message names D111111 under the program folder and not under C:\AQUIVEL, and then D222222
  // is taken as the first of the two.
  pf.make_balnex("C:\\AQUIVEL\\D111111");
  pf.make_current_folder("D222222", {.code = "222222"});
  pf.make_current_folder("D333333", {.code = "333333"});
  startup_rig rig(pf);
  ASSERT_EQ(rig.run(), startup_end::open_menu);
  const std::string expected = pf.path().string() + "/D222222";
  EXPECT_EQ(rig.env.aktualis, expected);
  EXPECT_EQ(rig.env.tbkod, "222222");
  EXPECT_EQ(open(pf.path(), "balnex").record(1).text_trimmed("aktdir"), expected);
  const message& m = only_message(rig.box);
  EXPECT_EQ(m.text, "A beállított elszámoló kód könyvtára nem található:\n" + pf.path().string() +
                        "/D111111\nA program a(z) 222222 elszámoló kóddal indul.");
  EXPECT_EQ(m.icon, mb_icon::exclamation);
}

TEST(startup_aktdir, is_found_in_any_letter_case) {
  program_folder pf;
  pf.make_balnex("C:\\AQUIVEL\\D123456");
  pf.make_current_folder("d123456");
  startup_rig rig(pf);
  ASSERT_EQ(rig.run(), startup_end::open_menu);
  EXPECT_TRUE(rig.box.messages().empty());
  // The path keeps the spelling found on disk, with a small d, and not the one from the settings
  // table. On a case-sensitive file system the stored spelling would lead to a folder that does
  // not exist.
  EXPECT_EQ(rig.env.tbutv, pf.path().string() + "/d123456/");
  EXPECT_EQ(rig.env.ytbkod, "123456");
}

TEST(startup_developer_mode, leaves_the_containers_alone) {
  program_folder pf;
  pf.make_balnex("D123456");
  pf.make_current_folder("D123456");
  startup_rig rig(pf);
  ASSERT_EQ(rig.run(true), startup_end::open_menu);
  EXPECT_TRUE(rig.env.j_fejl);
  // Developer mode leaves out the rebuilding, but the container of the current code is still
  // opened, once, as in an ordinary start.
  EXPECT_TRUE(rig.containers.rebuilt.empty());
  EXPECT_EQ(rig.containers.opened.size(), 1u);
}

// The test name can begin with a digit because TEST joins it to the end of the suite name, which
// keeps the resulting class name valid.
TEST(startup_exchange_code, 204749_gets_its_folders_and_dates) {
  program_folder pf;
  pf.make_balnex("D204749");
  pf.make_current_folder("D204749", {.code = "204749"});
  fs::create_directories(pf / "akfog");
  startup_rig rig(pf);
  ASSERT_EQ(rig.run(), startup_end::open_menu);
  EXPECT_TRUE(fs::is_directory(pf / "akfog"));
  EXPECT_FALSE(fs::exists(pf / "AKFOG"));  // the one there, in its own spelling
  EXPECT_TRUE(fs::is_directory(pf / "AKKULD"));
  auto ceg = open(pf / "D204749", "ceg");
  EXPECT_TRUE(ceg.find_field("kidat") && ceg.find_field("bedat"));
  EXPECT_EQ(ceg.fields()[*ceg.find_field("kidat")].def.type, store::field_type::date);
}

TEST(startup_exchange_code, a_folder_that_cannot_be_made_is_reported_and_start_up_goes_on) {
  program_folder pf;
  pf.make_balnex("D204749");
  pf.make_current_folder("D204749", {.code = "204749"});
  // A plain file under this name makes creating the folder fail. The checks at the end show that
  // the failure costs nothing else: AKFOG is there and ceg has its bedat column.
  pf.write_file("AKKULD", "a file where the folder would go");
  startup_rig rig(pf);
  ASSERT_EQ(rig.run(), startup_end::open_menu);
  const message& m = only_message(rig.box);
  EXPECT_EQ(m.text, "Nem lehet létrehozni a könyvtárt - " + pf.path().string() + "/AKKULD");
  EXPECT_EQ(m.title, "Könyvtár hiba");
  EXPECT_EQ(m.icon, mb_icon::stop);
  EXPECT_TRUE(fs::is_directory(pf / "AKFOG"));
  EXPECT_TRUE(open(pf / "D204749", "ceg").find_field("bedat"));
}

TEST(startup_other_codes, are_upgraded_but_only_the_current_one_is_read) {
  program_folder pf;
  pf.make_balnex("D123456");
  pf.make_current_folder("D123456");
  const auto other = pf / "D654321";
  fs::create_directories(other);
  make_ceg(other, {.code = "654321"}, false);  // an older ceg without besor
  make_current_tables(other, 1);
  startup_rig rig(pf);
  ASSERT_EQ(rig.run(), startup_end::open_menu);
  EXPECT_TRUE(open(other, "ceg").find_field("besor"));
  EXPECT_EQ(rig.env.tbkod, "123456");
}

TEST(startup_other_codes, each_folder_finishes_interrupted_work_before_its_container_is_rebuilt) {
  program_folder pf;
  pf.make_balnex("D123456");
  pf.make_current_folder("D123456");
  pf.make_current_folder("D654321", {.code = "654321"});
  startup_rig rig(pf);
  std::vector<std::string> order;
  auto s = rig.services();
  // Each entry records how many containers were already rebuilt when the hook ran. The expected 0
  // and 1 mean finish, rebuild, finish, rebuild. If both folders were finished first, the second
  // entry would say 0 too, and if rebuilding came first, the first entry would say 1.
  s.finish_interrupted_work = [&](const fs::path& folder) {
    order.push_back("finish " + folder.filename().string() + " after " +
                    std::to_string(rig.containers.rebuilt.size()) + " rebuilt");
  };
  rig.sequence = std::make_unique<startup_sequence>(rig.env, s);
  ASSERT_EQ(rig.sequence->run(), startup_end::open_menu);
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<std::string>{"finish D123456 after 0 rebuilt",
                                             "finish D654321 after 1 rebuilt"}));
  EXPECT_EQ(rig.containers.rebuilt.size(), 2u);
}

// Work a killed run left half done over the whole program folder (a
// restore may put back the settings table itself) is finished before the
// settings are read, so this start already runs on what it put there.
TEST(startup_program_work, is_finished_before_the_settings_are_read) {
  program_folder pf;
  pf.make_balnex("D123456");
  pf.make_current_folder("D123456");
  pf.make_current_folder("D654321", {.code = "654321"});
  startup_rig rig(pf);
  auto s = rig.services();
  // The hook rewrites the settings table in the middle of the run so that it names the other code.
  // Had the settings been read before this point, D123456 would be opened instead.
  s.finish_interrupted_program_work = [&] { pf.make_balnex("D654321"); };
  rig.sequence = std::make_unique<startup_sequence>(rig.env, s);
  ASSERT_EQ(rig.sequence->run(), startup_end::open_menu);
  ASSERT_EQ(rig.containers.opened.size(), 1u);
  EXPECT_EQ(rig.containers.opened[0].filename(), "D654321");
  EXPECT_EQ(rig.env.tbkod, "654321");
}

// Interrupted work that cannot be finished now (its files in use at
// another desk) stops the start with the reason, at the program folder's
// step or at the code folder's.
TEST(startup_program_work, that_cannot_be_finished_now_stops_the_start_with_a_message) {
  for (const bool program_level : {true, false}) {
    SCOPED_TRACE(program_level ? "program folder" : "code folder");
    program_folder pf;
    pf.make_balnex("D123456");
    pf.make_current_folder("D123456");
    startup_rig rig(pf);
    auto s = rig.services();
    const std::string why = "/prog/D123456/forg.dbf: is in use elsewhere";
    if (program_level)
      s.finish_interrupted_program_work = [&] { throw store::store_error(why); };
    else
      s.finish_interrupted_work = [&](const fs::path&) { throw store::store_error(why); };
    rig.sequence = std::make_unique<startup_sequence>(rig.env, s);
    EXPECT_EQ(rig.sequence->run(), startup_end::stopped);
    EXPECT_EQ(rig.sequence->stopped_at(), program_level ? 8 : 16);
    const message& m = only_message(rig.box);
    EXPECT_EQ(m.title, "HIBA");
    EXPECT_EQ(m.icon, mb_icon::stop);
    // rfind with position 0 looks for the sentence at the very start of the text, so a result of 0
    // means that the message begins with it. The reason itself may stand anywhere after that.
    EXPECT_EQ(m.text.rfind("Egy félbeszakadt művelet (adatvisszatöltés, konzolparancs, vénytörlés "
                           "vagy évzárás) most nem fejezhető be, ezért a program nem indul el.",
                           0),
              0u)
        << m.text;
    EXPECT_NE(m.text.find(why), std::string::npos) << m.text;
    EXPECT_TRUE(rig.containers.opened.empty());
  }
}

TEST(startup_second_copy, is_refused_at_its_first_exclusive_step_and_changes_nothing) {
  program_folder pf;
  pf.make_balnex("D123456");
  pf.make_current_folder("D123456");
  startup_rig first(pf);
  ASSERT_EQ(first.run(), startup_end::open_menu);
  // The snapshots are taken after the first copy has started, because its own start changes files.
  // That copy stays alive to the end of the test, and what it holds is what keeps the others out.
  const auto home_before = files_of(pf.path());
  const auto code_before = files_of(pf / "D123456");

  startup_rig second(pf);
  // Unlike the stops that show a message, this refusal leaves run() as an exception. It is caught
  // by hand so that both its number and the file it names can be checked.
  try {
    (void)second.run();
    FAIL() << "the second copy ran";
  } catch (const program_error& e) {
    EXPECT_EQ(e.number(), error_number::file_in_use);
    EXPECT_NE(std::string(e.what()).find("balnex.dbf"), std::string::npos) << e.what();
  }
  EXPECT_EQ(files_of(pf.path()), home_before);
  EXPECT_EQ(files_of(pf / "D123456"), code_before);

  // Another program folder that shares the code folder is kept off it too.
  program_folder elsewhere;
  // This program folder has a balnex table of its own, so nothing is in its way there. The refusal
  // has to come from the code folder, whose files are reached by another path through the link but
  // are the same files.
  elsewhere.make_balnex("D123456");
  fs::create_directory_symlink(pf / "D123456", elsewhere / "D123456");
  startup_rig third(elsewhere);
  EXPECT_THROW((void)third.run(), program_error);
  EXPECT_EQ(files_of(pf / "D123456"), code_before);
}

// A code folder whose journal holds a commit its tables do not fit (the
// container refuses to open and keeps the journal) stops the start with a
// word to the user, not through the error handler.
TEST(startup_journal, a_commit_the_tables_do_not_fit_stops_the_start_with_a_message) {
  program_folder pf;
  pf.make_balnex("D123456");
  pf.make_current_folder("D123456");
  startup_rig rig(pf);
  const std::string why =
      "balnex.jnl: the commit numbered 7 cannot be applied: forgtet.dbf does not exist";
  // The exception comes from the rebuilding in step 16, before the current code's container is
  // opened, so the list of opened containers must stay empty.
  rig.containers.on_rebuild = [&](const fs::path& folder) {
    throw store::journal_refused(folder, why);
  };
  EXPECT_EQ(rig.run(), startup_end::stopped);
  EXPECT_EQ(rig.sequence->stopped_at(), 16);
  const message& m = only_message(rig.box);
  EXPECT_EQ(m.title, "HIBA");
  EXPECT_EQ(m.icon, mb_icon::stop);
  EXPECT_NE(m.text.find((pf / "D123456").string() + " mappa adatbázisának naplójában"),
            std::string::npos)
      << m.text;
  EXPECT_NE(m.text.find(why), std::string::npos) << m.text;
  EXPECT_TRUE(rig.containers.opened.empty());
}

}  // namespace
}  // namespace balnex::testing

namespace balnex::testing {
namespace {

// A program folder on a file system whose locks do not work: the user is
// told, in words, and nothing starts.
TEST(startup_shared_locks, a_folder_without_working_locks_stops_the_start_with_a_message) {
  for (const auto how :
       {lockless_vfs::locks::refused_by_the_system, lockless_vfs::locks::not_enforced}) {
    program_folder pf;
    pf.make_balnex("D123456");
    pf.make_current_folder("D123456");
    const std::string before = pf.read_file("balnex.dbf");
    startup_rig rig(pf);
    // The layers refer to one another, so the order of declaration matters: locals are destroyed
    // in reverse, and the sequence goes before files, and files before share. Placing this
    // sequence in rig.sequence would let it outlive both, since the rig was declared earlier.
    lockless_vfs share(store::posix_vfs(), how);
    store::lock_vfs files(share);
    auto s = rig.services();
    startup_sequence sequence(rig.env, startup_services{s.program_folder, files, s.drives, s.clock,
                                                        s.box, s.ui, s.containers, false});
    EXPECT_EQ(sequence.run(), startup_end::stopped);
    ASSERT_EQ(rig.box.messages().size(), 1u);
    EXPECT_NE(rig.box.messages()[0].text.find("mappa nem ad olyan fájlzárolást"),
              std::string::npos)
        << rig.box.messages()[0].text;
    EXPECT_EQ(rig.box.messages()[0].title, "HIBA");
    EXPECT_TRUE(rig.containers.opened.empty());
    // Finding out that the locks do not work must leave the settings table byte for byte as it
    // was.
    EXPECT_EQ(pf.read_file("balnex.dbf"), before);
  }
}

}  // namespace
}  // namespace balnex::testing
