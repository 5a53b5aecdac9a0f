// Helpers for the transaction, crash and lock tests: a settlement-code
// folder with its container and six core tables, the prescription-sized
// transaction (a forg header, 3 forgtet lines, 30 forgdat occasions and one
// ceg update), and the checks made after it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/container/container.h"
#include "store/file/vfs.h"
#include "store/cursor/work_area.h"

namespace balnex::store::testing {

// One process of the program on a code folder: its container (current)
// and its work areas with the six core tables open. The program folder is
// the code folder's parent.
struct program_session {
  explicit program_session(vfs& fs, const std::filesystem::path& code_folder,
                           transaction_options options = {});
  ~program_session();
  program_session(const program_session&) = delete;
  program_session& operator=(const program_session&) = delete;

  transaction_engine& tx() { return db->transactions(); }
  tagged_table& table(const char* alias) { return areas->area(alias).table(); }

  std::unique_ptr<container> db;
  std::unique_ptr<work_areas> areas;
};

// The six core tables from their definitions, empty, and a container
// listing them, in `folder`.
void make_code_folder(vfs& fs, const std::filesystem::path& folder);

// Opens the six core tables by bare name (the container must be current).
void open_core_tables(work_areas& areas);

// ceg with one record, cikkek with the three services the prescriptions use.
void fill_master_data(work_areas& areas);

// The writes of one prescription with serial number `serial`: the header,
// its 3 lines, their 30 occasions, and ceg.tbsorsz = serial. No
// transaction is begun or committed here.
void write_prescription(work_areas& areas, int serial);
// The same without the ceg update: what one desk appends for a new
// prescription (1 forg, 3 forgtet, 30 forgdat records).
void append_prescription(work_areas& areas, int serial);

// Every record (deletion flag included) of forg, forgtet, forgdat and ceg.
using table_snapshot = std::map<std::string, std::vector<std::string>>;
table_snapshot snapshot(work_areas& areas);

// "" when every tag of the open core tables holds exactly the keys of its
// records; otherwise the first difference.
std::string tag_problems(work_areas& areas);

// The serial as forg.sorszam holds it: right-aligned in six characters.
std::string serial_text(int serial);

}  // namespace balnex::store::testing
