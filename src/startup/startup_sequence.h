// startup_sequence: the program's start, from the environment to the point
// where the main menu opens. Main does the window steps around it,
// installs the error handler first and opens the menu after.
//
// The steps, numbered as the code's comments refer to them:
//    1  the error handler installed (main)
//    2  the main window's caption and icon remembered (main)
//    3  nothing left open
//    4  the environment's start values
//    5  the main window prepared (main)
//    6  the routines and the process launcher: linked in, nothing to run
//    7  the service console, when dbu.txt is there, and two questions
//    8  balnex: tb400dat added when missing, aktdir re-rooted, pecset6
//    9  the code lists (constants of the environment)
//   10  vanbno
//   11  the switches of balnex.ini
//   12  the folder paths; excel and tbfelad made
//   13  the EIFE line of balnex.ini
//   14  cegek made anew
//   15  the candidates for code folders: fewer than two stop the start
//   16  each code folder: work a killed run left half done finished (16.0),
//       container rebuilt (16.1), ceg upgraded and listed
//       in cegek (16.2), forgdat, cikkek, forg, forgtet upgraded (16.3-6)
//   17  no code folder: stop
//   18  balnex again: the current folder, tb400dat filled when empty
//   19  the current container opened; gyfnev, varos, tbkod, utsocikk; caption
//   20  w_fd
//   21  evan (and whether the e-report folder is there)
//   22  the first-use settings when ceg.tbzar is empty; xejelent
//   23  tbutv, ytbkod
//   24  code 204749: the exchange folders and ceg's exchange dates
//   25  the main menu (main)
//
// Expected stops (no code folder, the user declining to go on after the
// console) return `stopped` after their message; the caller then runs
// kilep. Everything unexpected throws, for ERRHAND. The object keeps the
// run's guards on balnex and the current ceg (use_guard.h): keep it alive
// until the program ends.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/drives.h"
#include "routines/environment.h"
#include "routines/message_box.h"
#include "startup/code_folders.h"
#include "startup/container_service.h"
#include "startup/startup_ui.h"
#include "startup/use_guard.h"
#include "store/file/lock_vfs.h"
#include "store/table/table.h"

namespace balnex {

struct startup_services {
  std::filesystem::path program_folder;  // absolute; the current folder at start
  // The session's files: every table start-up opens goes through it, so
  // its exclusive uses hold against every other user of the tables.
  store::lock_vfs& files;
  platform::drives& drives;
  platform::clock& clock;
  message_box& box;
  startup_ui& ui;
  container_service& containers;
  bool developer_mode = false;  // j_fejl: the containers are left as they are
  // Run once, after the program folder's locks are known to hold and
  // before its settings are read: finishes work a killed run left half done
  // over the whole program folder (a restore, which may replace the
  // settings table) and tells the user. May be empty.
  std::function<void()> finish_interrupted_program_work = {};
  // Run on each code folder while start-up holds it alone, before its
  // container is rebuilt: finishes work a killed run left half done there
  // (the deletion of old prescriptions) and tells the user. May be empty.
  std::function<void(const std::filesystem::path& code_folder)> finish_interrupted_work = {};
};

enum class startup_end { open_menu, stopped };

class startup_sequence {
 public:
  startup_sequence(environment& env, startup_services services);

  [[nodiscard]] startup_end run();

  // The step of an expected stop (7, 15 or 17); 0 otherwise.
  int stopped_at() const { return stopped_at_; }
  const std::vector<code_folder>& code_folders() const { return folders_; }

 private:
  bool finish_interrupted(const std::function<void()>& work);
  bool service_console();
  void settings_and_folders();
  int find_and_upgrade_code_folders();  // the step of a stop, or 0
  void upgrade_folder(const code_folder& folder, store::table& cegek);
  void open_current_code();
  startup_end stop(int step);
  startup_end run_steps();
  store::table_options options() const;

  environment& env_;
  startup_services s_;
  use_guard balnex_guard_;
  use_guard ceg_guard_;
  std::vector<code_folder> folders_;
  code_folder current_;
  int stopped_at_ = 0;
};

// The stop message when no settlement-code folder is found.
inline constexpr const char* no_code_folder_text = "Nincs kezelhető (TB) elszámoló kód!";

}  // namespace balnex
