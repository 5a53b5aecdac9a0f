// The hand-over to the fund's e-reporting client: the parameter file as
// the client finds it, the start, and the reset of the client's table.
#include "settlement/e_report_handover.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "masterdata/company/e_report_password.h"
#include "platform/drive_table.h"
#include "platform/recording_process_launcher.h"
#include "routines/scripted_message_box.h"
#include "sample_prescriptions.h"
#include "store/cursor/work_area.h"
#include "store/table/table.h"

namespace balnex::settlement {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// The client: records the start and keeps the parameter file's bytes and
// permissions as they are when it starts.
class client_double final : public platform::process_launcher {
 public:
  platform::recording_process_launcher recorder;
  std::string parameters;
  unsigned mode = 0;

  platform::launch_result run(const platform::command_line& command, platform::window_style style,
                              bool wait) override {
    // The file must be read before the call is passed on: in the waiting hand-over it is already
    // removed when the test gets control back.
    if (!command.arguments.empty() && fs::exists(command.arguments[0])) {
      parameters = read_file(command.arguments[0]);
      struct stat st{};
      ::stat(command.arguments[0].c_str(), &st);
      // The mask drops the file type bits, so that the value can be compared with plain 0600.
      mode = st.st_mode & 0777;
    }
    return recorder.run(command, style, wait);
  }
  std::optional<int> wait_for(platform::process_id id, std::chrono::milliseconds limit) override {
    return recorder.wait_for(id, limit);
  }
  bool stop(platform::process_id id) override { return recorder.stop(id); }
};

class e_report_test : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(c_root() / "ejelent");
    std::ofstream(c_root() / "ejelent" / "ejelent.exe") << "client";
    // Drive C is mapped to a folder inside the temporary one, so paths the code forms on C: end up
    // under c_root().
    drives.set('C', {platform::drive_kind::fixed, c_root()});
    // The blanks around this name and at the end of gyfnev are deliberate input: the expected
    // parameter texts have them trimmed.
    company.ejelnev = " felhasznalo ";
    // The company holds the stored form of the password. Opening it again needs balnex.key, which
    // the refusal test removes after this step.
    company.ejelpass = passwords.to_store("", "Titok-123");
    company.tbutv = "/balnex/D204749/";
    company.tbkod = "204749";
    company.gyfnev = "Forrás Gyógyfürdő Kft. ";
  }
  fs::path c_root() const { return dir.path() / "c"; }
  fs::path parameter_file() const { return c_root() / "ejelent" / "ejelent.txt"; }
  // Bundles the fixture's doubles for one call; the tests then read client and box to see what
  // that call did.
  e_report_services services() { return {drives, client, box, passwords}; }

  temp_folder dir;
  platform::drive_table drives;
  client_double client;
  scripted_message_box box;
  // Built from dir, so it has to be declared after it.
  masterdata::e_report_password passwords{dir.path() / "balnex.key"};
  e_report_company company;
};

TEST_F(e_report_test, the_parameter_file_has_five_cr_ended_lines) {
  EXPECT_EQ(parameter_file_text("nev", "", "C:\\balnex\\D204749\\", "204749", "Cég"),
            "nev\r\r" "C:\\balnex\\D204749\r204749\rCég\r");
}

TEST_F(e_report_test, the_button_hands_the_file_to_the_client_and_removes_it_after) {
  // The order matters to the checks below: the file is written, the client runs and records it,
  // and the file is removed once the client has ended. The content therefore comes from the double
  // and not from the disk.
  ASSERT_EQ(hand_over_and_wait(company, services()), hand_over_result::ended);
  ASSERT_EQ(client.recorder.calls().size(), 1u);
  const auto& call = client.recorder.calls()[0];
  EXPECT_EQ(call.command.program, c_root() / "ejelent" / "ejelent.exe");
  EXPECT_EQ(call.command.arguments, std::vector<std::string>{parameter_file().string()});
  EXPECT_EQ(call.style, platform::window_style::maximised);
  EXPECT_TRUE(call.wait);
  // Byte for byte, in code page 1250 ("á" is 0xE1, "ő" 0xF5).
  EXPECT_EQ(client.parameters,
            "felhasznalo\rTitok-123\r/balnex/D204749\r204749\rForr\xE1s Gy\xF3gyf\xFCrd\xF5 Kft.\r");
  EXPECT_EQ(client.mode, 0600u);
  EXPECT_FALSE(fs::exists(parameter_file())) << "the password stayed on disk";
  EXPECT_TRUE(box.messages().empty());
}

TEST_F(e_report_test, an_earlier_parameter_file_is_replaced_and_the_menu_start_does_not_wait) {
  // This file is created with the mode the umask gives, often readable by others, so the 0600
  // checked below has to come from the replacement and not from the old file.
  std::ofstream(parameter_file()) << "old\rold\r";
  company.ejelpass = "";  // none stored: the second line is empty
  ASSERT_EQ(start_client(company, services()), hand_over_result::started);
  const auto& call = client.recorder.calls().at(0);
  EXPECT_EQ(call.style, platform::window_style::normal);
  EXPECT_FALSE(call.wait);
  EXPECT_EQ(client.parameters,
            "felhasznalo\r\r/balnex/D204749\r204749\rForr\xE1s Gy\xF3gyf\xFCrd\xF5 Kft.\r");
  // The client reads it after its start: it stays, for its owner only.
  EXPECT_TRUE(fs::exists(parameter_file()));
  EXPECT_EQ(static_cast<unsigned>(fs::status(parameter_file()).permissions() & fs::perms::all),
            0600u);
}

TEST_F(e_report_test, a_missing_client_writes_nothing) {
  // Without the program the hand-over ends before the parameter file is written. The message names
  // the path as the user knows it, on c:, not the folder the drive is mapped to.
  fs::remove(c_root() / "ejelent" / "ejelent.exe");
  EXPECT_EQ(hand_over_and_wait(company, services()), hand_over_result::client_missing);
  ASSERT_EQ(box.messages().size(), 1u);
  EXPECT_EQ(box.messages()[0].text, "c:\\ejelent\\ejelent.exe");
  EXPECT_EQ(box.messages()[0].title, "Hiányzó komponens!");
  EXPECT_EQ(box.messages()[0].icon, mb_icon::stop);
  EXPECT_FALSE(fs::exists(parameter_file()));
  EXPECT_TRUE(client.recorder.calls().empty());
}

TEST_F(e_report_test, a_password_that_does_not_open_is_told_and_nothing_is_written) {
  // SetUp has already stored the password with this key; without the file the stored text can no
  // longer be opened, and the call must stop before writing or starting anything.
  fs::remove(dir.path() / "balnex.key");
  EXPECT_EQ(hand_over_and_wait(company, services()), hand_over_result::password_refused);
  ASSERT_EQ(box.messages().size(), 1u);
  EXPECT_NE(box.messages()[0].text.find("nem nyitható meg"), std::string::npos);
  EXPECT_FALSE(fs::exists(parameter_file()));
  EXPECT_TRUE(client.recorder.calls().empty());
}

TEST_F(e_report_test, a_client_that_does_not_start_is_told_and_the_file_removed) {
  // Scripts a start that fails with a system text. That text becomes the second line of the
  // message, and the file written for the client is removed, as no client will read it.
  client.recorder.script_run({false, std::nullopt, 0, "Permission denied"});
  EXPECT_EQ(hand_over_and_wait(company, services()), hand_over_result::not_started);
  ASSERT_EQ(box.messages().size(), 1u);
  EXPECT_EQ(box.messages()[0].text, "c:\\ejelent\\ejelent.exe\nPermission denied");
  EXPECT_FALSE(fs::exists(parameter_file()));
}

TEST_F(e_report_test, the_reset_marks_the_unsent_rows_of_the_client_table_deleted) {
  // Runs before the table exists. The lambda gives this call work areas of its own, which are gone
  // before the table is created below.
  reset_outcome none = [&] {
    store::work_areas areas(store::posix_vfs(), dir.path());
    return reset_client_table(areas, drives);
  }();
  EXPECT_EQ(none.result, reset_result::no_table);

  const std::vector<store::field_def> fields = {{"sta", store::field_type::character, 1, 0},
                                                {"dat", store::field_type::date, 8, 0}};
  {
    store::table t = store::table::create(store::posix_vfs(), c_root() / "ejelent" / "EJELENT.DBF",
                                          fields);
    // Rows with a blank or "1" count as unsent, while "2" and "9" stay. Of these five, records 1,
    // 2 and 4 are marked, which gives the count of 3 below.
    for (const char* sta : {" ", "1", "2", "1", "9"}) {
      store::record_buffer r = t.new_record();
      r.set_text("sta", sta);
      t.append(r);
    }
  }
  store::work_areas areas(store::posix_vfs(), dir.path());
  const reset_outcome done = reset_client_table(areas, drives);
  EXPECT_EQ(done.result, reset_result::reset);
  EXPECT_EQ(done.deleted, 3);
  // Opened anew, so the marks are read from the file. Marked rows keep their record numbers, which
  // start at 1, and that is why five can still be asked for.
  store::table t = store::table::open(store::posix_vfs(), c_root() / "ejelent" / "EJELENT.DBF");
  std::vector<bool> deleted;
  for (std::uint32_t i = 1; i <= 5; ++i) deleted.push_back(t.is_deleted(i));
  EXPECT_EQ(deleted, (std::vector<bool>{true, true, false, true, false}));

  // In use elsewhere: the window closes without a word.
  store::work_area& busy =
      areas.open({(c_root() / "ejelent" / "EJELENT.DBF").string(), "busy", "",
                  store::share_mode::shared});
  (void)busy;
  // One shared open elsewhere is enough to make the reset give up.
  EXPECT_EQ(reset_client_table(areas, drives).result, reset_result::cannot_open);
}

}  // namespace
}  // namespace balnex::settlement
