// The year-end closing: the closed years' prescriptions go with their
// items and occasions, the rest keeps its serials, the settlement state
// restarts, the e-reporting client's table and the settlement file folder
// are cleaned, and nothing changes when it is refused.
#include "maintenance/year_end/year_end_closing.h"

#include <gtest/gtest.h>

#include <fstream>

#include "maintenance/year_end/closing_messages.h"
#include "maintenance/year_end/closing_note.h"
#include "maintenance_fixture.h"
#include "platform/drive_table.h"
#include "prescriptions/new_prescription.h"
#include "routines/scripted_message_box.h"
#include "store/index/tag_consistency.h"
#include "store/table/schema.h"

namespace balnex::maintenance::testing {
namespace {

struct ceg_state {
  Date tbzar;
  Decimal tbsorsz;
};

// The client's folder c:\ejelent on a drive C: of the test's own, with or
// without the client program and an index of its own beside its table.
struct client_folder {
  client_folder(const fs::path& root, bool with_program, bool with_index)
      : folder(root / "ejelent") {
    fs::create_directories(folder);
    if (with_program) std::ofstream(folder / "ejelent.exe") << "MZ";
    const std::vector<store::field_def> fields = {{"dat", store::field_type::date, 8, 0},
                                                  {"sta", store::field_type::character, 1, 0}};
    store::table t = store::table::create(store::posix_vfs(), folder / "ejelent.dbf", fields);
    for (Date d : {ymd(2022, 5, 1), ymd(2023, 12, 31), ymd(2024, 1, 2), Date{}, ymd(2024, 7, 1)}) {
      store::record_buffer r = t.new_record();
      r.set_date("dat", d);
      r.set_text("sta", "2");
      t.append(r);
    }
    if (with_index)
      std::ofstream(folder / "EJELENT.CDX", std::ios::binary) << std::string(1024, '\x7');
  }
  // "dat" of every record, "*" before the deleted ones.
  std::vector<std::string> rows() const {
    store::table t = store::table::open(store::posix_vfs(), folder / "ejelent.dbf");
    std::vector<std::string> out;
    for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r)
      out.push_back((t.is_deleted(r) ? "*" : "") +
                    t.record(r).date("dat").value_or(Date{}).to_text());
    return out;
  }
  fs::path folder;
};

class year_end : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(c_drive);
    drives.set('C', {platform::drive_kind::fixed, c_drive});
    s.clear_prescriptions();
    s.add_prescription(1, ymd(2023, 3, 1), 2, {ymd(2023, 3, 2), ymd(2023, 3, 9)});
    s.add_prescription(2, ymd(2023, 12, 31));
    // Recorded in 2024, treated in 2023: it stays, with those treatments.
    s.add_prescription(3, ymd(2024, 1, 2), 1, {ymd(2023, 12, 20), ymd(2023, 12, 28)});
    s.add_prescription(4, ymd(2024, 5, 5), 2);
    s.with_table("forgtet", [](store::cursor& c) {
      c.go_top();
      c.delete_record();  // an item deleted by hand: packed away
    });
    fs::create_directories(tb_path / "regi");
    std::ofstream(tb_path / "FEJ03401.txt") << "x";
    std::ofstream(tb_path / "Frg03401.txt") << "y";
    s.checkpoint();
  }

  closing_result close(int year, Date tbzar = ymd(2023, 12, 31)) {
    return close_year({s.areas(), drives, mb}, {year, tbzar, tb_path.string() + "/"});
  }

  ceg_state ceg() {
    ceg_state c;
    s.with_table("ceg", [&](store::cursor& cur) {
      cur.go_top();
      c.tbzar = cur.date("tbzar").value_or(Date{});
      c.tbsorsz = cur.number("tbsorsz").value_or(Decimal(-1));
    });
    return c;
  }

  // Each table as the next start finds it: no deleted record, no
  // prepared file or note left, indexes that fit and agree.
  void expect_clean_tables() {
    for (const char* t : {"forg", "forgtet", "forgdat", "ceg"}) {
      SCOPED_TRACE(t);
      for (const std::string& row : s.raw_rows(t)) EXPECT_NE(row[0], '*');
      EXPECT_FALSE(fs::exists(inst.code_folder() / (std::string(t) + "zar.dbf")));
      store::table_options read_only;
      read_only.mode = store::open_mode::read_only;
      store::tagged_table table(store::posix_vfs(), inst.code_folder() / (std::string(t) + ".dbf"),
                                store::table_definition(t).tags, read_only);
      EXPECT_FALSE(table.index_was_rebuilt().has_value());
      EXPECT_TRUE(store::check_tags_against_table(table).ok);
    }
    EXPECT_FALSE(fs::exists(closing_note_path(inst.code_folder())));
  }

  installation inst;
  session s{inst.code_folder()};
  fs::path c_drive = inst.tmp().path() / "c";
  fs::path tb_path = inst.program() / "tbfelad";
  platform::drive_table drives;
  scripted_message_box mb;
};

TEST_F(year_end, closing_a_year_keeps_the_next_one_whole_and_its_serials_go_on) {
  const closing_result got = close(2023, ymd(2023, 12, 31));
  ASSERT_EQ(got.outcome, closing_outcome::done) << got.failure;
  EXPECT_EQ(got.deleted, 2u);
  EXPECT_EQ(got.kept, 2u);
  EXPECT_EQ(mb.texts(), std::vector<std::string>{"A program most kilép, indítsa újra!"});
  EXPECT_EQ(mb.messages()[0].title, "Az éves zárás megtörtént!");
  EXPECT_EQ(mb.messages()[0].icon, mb_icon::exclamation);

  EXPECT_EQ(s.serials("forg"), (std::vector<std::string>{serial(3), serial(4)}));
  EXPECT_EQ(s.serials("forgtet"), (std::vector<std::string>{serial(3), serial(4), serial(4)}));
  EXPECT_EQ(s.serials("forgdat").size(), 2u + 4u);
  // The 2023 treatments of the prescription recorded in 2024 stay.
  std::vector<std::string> of3;
  s.with_table("forgdat", [&](store::cursor& c) {
    for (bool on = c.go_top(); on; on = c.skip())
      if (c.record().raw("sorszam") == serial(3)) of3.push_back(c.date("kdat")->to_text());
  });
  EXPECT_EQ(of3, (std::vector<std::string>{"2023.12.20", "2023.12.28"}));

  const ceg_state c = ceg();
  EXPECT_EQ(c.tbzar, ymd(2023, 12, 31));
  EXPECT_EQ(c.tbsorsz, Decimal(0));
  expect_clean_tables();
  // The next prescription continues after the highest serial kept.
  s.with_table("forg", [](store::cursor& forg) {
    EXPECT_EQ(prescriptions::highest_serial(forg.table()), 4);
  });
  // The settlement files go; a folder inside stays.
  EXPECT_FALSE(fs::exists(tb_path / "FEJ03401.txt"));
  EXPECT_FALSE(fs::exists(tb_path / "Frg03401.txt"));
  EXPECT_TRUE(fs::is_directory(tb_path / "regi"));
}

TEST_F(year_end, closing_the_latest_year_leaves_the_placeholder_and_a_blank_item) {
  const closing_result got = close(2024, Date{});
  ASSERT_EQ(got.outcome, closing_outcome::done) << got.failure;
  EXPECT_EQ(got.kept, 0u);
  const std::vector<std::string> forg = s.raw_rows("forg");
  const std::vector<std::string> forgtet = s.raw_rows("forgtet");
  ASSERT_EQ(forg.size(), 1u);
  ASSERT_EQ(forgtet.size(), 1u);
  EXPECT_EQ(forg[0], std::string(forg[0].size(), ' '));
  EXPECT_EQ(forgtet[0], std::string(forgtet[0].size(), ' '));
  EXPECT_TRUE(s.raw_rows("forgdat").empty());
  // An emptied date box stores an empty closing date.
  EXPECT_TRUE(ceg().tbzar.empty());
  expect_clean_tables();
  s.with_table("forg",
               [](store::cursor& c) { EXPECT_EQ(prescriptions::highest_serial(c.table()), 0); });
}

TEST_F(year_end, the_clients_rows_of_the_closed_years_go_for_good) {
  {
    // Without an index of its own the table is packed.
    const client_folder client(c_drive, true, false);
    ASSERT_EQ(close(2023).outcome, closing_outcome::done);
    EXPECT_EQ(client.rows(), (std::vector<std::string>{"2024.01.02", "2024.07.01"}));
  }
}

TEST(year_end_client, with_an_index_of_its_own_the_rows_are_only_marked) {
  installation inst;
  session s(inst.code_folder());
  platform::drive_table drives;
  drives.set('C', {platform::drive_kind::fixed, inst.tmp().path() / "c"});
  const client_folder client(inst.tmp().path() / "c", true, true);
  const auto index_before = folder_contents(client.folder).at("EJELENT.CDX");
  scripted_message_box mb;
  ASSERT_EQ(close_year({s.areas(), drives, mb}, {2023, ymd(2023, 12, 31), ""}).outcome,
            closing_outcome::done);
  // No record moves, so the client's index still points at the right rows.
  EXPECT_EQ(client.rows(), (std::vector<std::string>{"*2022.05.01", "*2023.12.31", "2024.01.02",
                                                     "*    .  .  ", "2024.07.01"}));
  EXPECT_EQ(folder_contents(client.folder).at("EJELENT.CDX"), index_before);
}

TEST(year_end_client, without_the_client_program_its_table_is_left_alone) {
  installation inst;
  session s(inst.code_folder());
  platform::drive_table drives;
  drives.set('C', {platform::drive_kind::fixed, inst.tmp().path() / "c"});
  const client_folder client(inst.tmp().path() / "c", false, false);
  const std::vector<std::string> before = client.rows();
  scripted_message_box mb;
  ASSERT_EQ(close_year({s.areas(), drives, mb}, {2023, ymd(2023, 12, 31), ""}).outcome,
            closing_outcome::done);
  EXPECT_EQ(client.rows(), before);
}

TEST_F(year_end, refusals_change_nothing) {
  const client_folder client(c_drive, true, false);
  const auto before = folder_contents(inst.program());
  const auto client_before = folder_contents(client.folder);
  // A year before 2021.
  EXPECT_EQ(close(2020).outcome, closing_outcome::year_refused);
  EXPECT_EQ(mb.texts(), std::vector<std::string>{closing_year_refused_message().text});
  // Another desk in the company's tables.
  {
    session other(inst.code_folder());
    other.areas().open({"forgtet", "busy"});
    mb.clear_records();
    EXPECT_EQ(close(2023).outcome, closing_outcome::in_use);
    EXPECT_EQ(mb.texts(), std::vector<std::string>{closing_in_use_message().text});
  }
  // The client using its table.
  {
    session other(inst.code_folder());
    other.areas().open({(client.folder / "ejelent.dbf").string(), "busy"});
    mb.clear_records();
    EXPECT_EQ(close(2023).outcome, closing_outcome::in_use);
    EXPECT_EQ(mb.texts(),
              std::vector<std::string>{
                  closing_client_in_use_message((client.folder / "ejelent.dbf").string()).text});
  }
  EXPECT_EQ(folder_contents(inst.program()), before);
  EXPECT_EQ(folder_contents(client.folder), client_before);
  // And afterwards it closes.
  mb.clear_records();
  EXPECT_EQ(close(2023).outcome, closing_outcome::done);
}

}  // namespace
}  // namespace balnex::maintenance::testing
