// maintenance_fixture: what the tests of backup, restore, year-end closing
// and reindexing share: an installation made from the installation
// template (the demo), more companies copied from its code folder, a
// session of the program on one code folder (its container current), and
// table rows read back as bytes.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "routines/date.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"
#include "support/temp_folder.h"

namespace balnex::maintenance::testing {

namespace fs = std::filesystem;

inline Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

// "     7": a serial as the program writes it.
std::string serial(int n);

// A program folder with the demo installation of code 123456.
class installation {
 public:
  explicit installation(Date today = ymd(2024, 10, 25));

  fs::path program() const { return program_; }
  fs::path code_folder(const std::string& code = "123456") const { return program_ / ("D" + code); }

  // A second company: the first one's folder copied (times kept, so the
  // indexes fit) under D<code>, its ceg naming the code.
  fs::path add_company(const std::string& code, const std::string& name);

  const balnex::testing::temp_folder& tmp() const { return tmp_; }

 private:
  balnex::testing::temp_folder tmp_;
  fs::path program_;
};

// The program on one code folder: its container current, no table open.
class session {
 public:
  explicit session(const fs::path& code_folder);
  ~session();

  store::work_areas& areas() { return *areas_; }
  store::container& container() { return *db_; }

  // Opens the table for a moment (bare name: the container's, else a path).
  void with_table(const std::string& name, const std::function<void(store::cursor&)>& fn);

  // forg, forgtet and forgdat emptied.
  void clear_prescriptions();
  // A prescription recorded on `datum` with `items` items, each with one
  // occasion per date of `treatments` (empty: two undated occasions).
  void add_prescription(int serial_number, Date datum, int items = 1,
                        const std::vector<Date>& treatments = {});

  // The committed changes written into the tables and the journal emptied,
  // as a close would: the files stay as they are when another copy of the
  // program opens the container.
  void checkpoint();

  // Every record as the file holds it, deleted ones marked "*".
  std::vector<std::string> raw_rows(const std::string& table);
  // "sorszam" of each visible record, in record order.
  std::vector<std::string> serials(const std::string& table);

 private:
  std::unique_ptr<store::container> db_;
  std::unique_ptr<store::work_areas> areas_;
};

// Every file below `folder`: relative path -> its size and a digest of its
// bytes (equal digests: equal files, for the tests' purposes).
std::map<std::string, std::string> folder_contents(const fs::path& folder);

// A copy of a folder tree whose indexes still fit: modification times kept.
void copy_tree(const fs::path& from, const fs::path& to);

}  // namespace balnex::maintenance::testing
