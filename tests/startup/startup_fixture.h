// Fixtures of the start-up tests: a program folder in a temporary folder
// with the global settings table, code folders in the current layout
// (written by the engine from the table definitions) or in older layouts
// (written by python3-dbf, as another program would have left them), and
// doubles for the windows and the containers.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "platform/clock.h"
#include "platform/drive_table.h"
#include "routines/date.h"
#include "routines/environment.h"
#include "routines/scripted_message_box.h"
#include "startup/container_service.h"
#include "startup/startup_sequence.h"
#include "startup/startup_ui.h"
#include "store/file/lock_vfs.h"
#include "support/python_runner.h"

namespace balnex::testing {

Date ymd(int y, int m, int d);

using temp_dir = balnex::testing::temp_folder;

struct code_company {
  std::string name = "Gyógyfürdő Kft.";
  std::string town = "Hévíz";
  std::string code = "123456";
  Date tbzar = ymd(2024, 9, 30);
  std::string ejelnev = "";
};

// A program folder: balnex.dbf, data/, and whatever a test adds.
class program_folder {
 public:
  program_folder();
  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return path() / name; }

  // balnex with aktdir (and tb400dat unless `without_tb400dat`).
  void make_balnex(const std::string& aktdir, Date tb400dat = {}, bool without_tb400dat = false);
  // A code folder with the six core tables in the current layout, ceg
  // holding `company`, forgtet and forgdat `prescriptions` prescriptions of
  // two items of three occasions each.
  std::filesystem::path make_current_folder(const std::string& name,
                                            const code_company& company = {},
                                            int prescriptions = 2);
  void write_file(const std::string& name, const std::string& bytes) const;
  std::string read_file(const std::string& name) const;

 private:
  temp_dir dir_;
};

// The ceg table of an older layout (without besor, with the plain password
// "titok" in an ejelpass of 20 characters), written by the engine
// because its scrambled fields are bytes no text encoder would write.
void make_ceg(const std::filesystem::path& folder, const code_company& company, bool with_besor);
// The current-layout core tables other than ceg.
void make_current_tables(const std::filesystem::path& folder, int prescriptions);

using balnex::testing::run_python;
using balnex::testing::system_python_available;

// Records what start-up asked of the windows; runs `on_form` for each form.
class recording_ui final : public startup_ui {
 public:
  void open_form(std::string_view name) override;
  void set_caption(const std::string& caption) override { captions.push_back(caption); }

  std::vector<std::string> forms;
  std::vector<std::string> captions;
  std::function<void(std::string_view)> on_form;
};

class recording_containers final : public container_service {
 public:
  void rebuild(const std::filesystem::path& folder) override {
    rebuilt.push_back(folder);
    if (on_rebuild) on_rebuild(folder);
  }
  void open_current(const std::filesystem::path& folder) override { opened.push_back(folder); }
  void close_all() override { ++closed; }

  std::vector<std::filesystem::path> rebuilt;
  std::vector<std::filesystem::path> opened;
  int closed = 0;
  std::function<void(const std::filesystem::path&)> on_rebuild;
};

// Everything a start-up run needs, over one program folder.
struct startup_rig {
  explicit startup_rig(const program_folder& folder, Date today = ymd(2024, 10, 25));
  startup_services services(bool developer_mode = false);
  startup_end run(bool developer_mode = false);

  const program_folder& folder;
  store::lock_vfs files{store::posix_vfs()};
  environment env;
  platform::fixed_clock clock;
  platform::drive_table drives;
  scripted_message_box box;
  recording_ui ui;
  recording_containers containers;
  std::unique_ptr<startup_sequence> sequence;
};

}  // namespace balnex::testing
