/*
 * Lays out real program folders in a temporary place and reads and writes their tables the way the
 * program would. An installation supplies the files and must outlive each session opened on them.
 * A session pairs one container with the work areas that use it; short accesses go through
 * with_table, while the prescription helpers open several aliases at once inside one transaction.
 * Rows and folder digests come back as plain strings, so states can be compared after everything
 * is closed.
 */
#include "maintenance_fixture.h"

#include <fstream>
#include <sstream>

#include "maintenance/template/demo_installation.h"
#include "routines/decimal.h"
#include "routines/scrambler.h"
#include "store/table/table_files.h"
#include "template_fixture.h"

namespace balnex::maintenance::testing {

// Right-aligns n in six characters: 77 becomes four blanks and "77". The number must print in at
// most six characters, because the unsigned subtraction would wrap for a longer one.
std::string serial(int n) {
  std::string s = std::to_string(n);
  return std::string(6 - s.size(), ' ') + s;
}

// program_ is built from tmp_, which works because the class declares tmp_ first.
installation::installation(Date today) : program_(tmp_.path() / "balnex") {
  make_demo_installation(shared_template(), program_, today);
  // Start-up makes the company list at every start.
  const store::table_def& cegek = store::table_definition("cegek");
  store::create_table(store::posix_vfs(), store::table_file(program_, cegek), cegek);
}

// Merges into an existing target: files of the same name are overwritten, files found only in the
// target stay.
void copy_tree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from)) {
    const fs::path target = to / e.path().filename();
    if (e.is_directory()) {
      copy_tree(e.path(), target);
      continue;
    }
    fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
    // Set after the copy, since writing the target gives it a new time.
    fs::last_write_time(target, fs::last_write_time(e.path()));
  }
}

fs::path installation::add_company(const std::string& code, const std::string& name) {
  const fs::path folder = code_folder(code);
  copy_tree(code_folder(), folder);
  session s(folder);
  s.with_table("ceg", [&](store::cursor& c) {
    c.go_top();
    // Only the record go_top lands on is changed; the rest of the copied table still equals the
    // first company's.
    c.replace_raw("tbkod", CRYPT_text(code));
    c.replace_raw("gyfnev", CRYPT_text(name));
  });
  return folder;
}

session::session(const fs::path& code_folder) {
  db_ = store::container::open(store::posix_vfs(), code_folder);
  areas_ = std::make_unique<store::work_areas>(store::posix_vfs(), code_folder.parent_path());
  // A plain pointer: db_ keeps ownership, so the areas must go before the container does, as the
  // destructor arranges.
  areas_->set_current_container(db_.get());
}

session::~session() {
  areas_.reset();
  db_.reset();
}

void session::with_table(const std::string& name, const std::function<void(store::cursor&)>& fn) {
  // Each call uses the same alias, so fn must not call with_table on this session again.
  store::work_area& a = areas_->open({name, "fixture"});
  try {
    fn(a.pointer());
  } catch (...) {
    areas_->close("fixture");
    throw;
  }
  areas_->close("fixture");
}

void session::clear_prescriptions() {
  store::transaction_guard t(db_->transactions());
  for (const char* name : {"forg", "forgtet", "forgdat"})
    areas_->open({name, std::string("z_") + name}).table().zap();
  t.commit();
  for (const char* name : {"forg", "forgtet", "forgdat"}) areas_->close(std::string("z_") + name);
}

// Writes one forg row, one forgtet row per item and one forgdat row per item and date: two items
// without treatments give 1, 2 and 4 rows.
void session::add_prescription(int serial_number, Date datum, int items,
                               const std::vector<Date>& treatments) {
  const std::string s = serial(serial_number);
  store::transaction_guard t(db_->transactions());
  store::work_area& forg = areas_->open({"forg", "p_forg"});
  store::work_area& tet = areas_->open({"forgtet", "p_tet"});
  store::work_area& dat = areas_->open({"forgdat", "p_dat"});
  forg.pointer().append_blank();
  forg.pointer().replace_text("sorszam", s);
  forg.pointer().replace_date("datum", datum);
  for (int k = 1; k <= items; ++k) {
    // The last digit cycles, so item 11 gets the same code as item 1; up to ten items stay
    // distinct.
    const std::string cikk = "11011010" + std::to_string(k % 10);
    tet.pointer().append_blank();
    tet.pointer().replace_text("sorszam", s);
    tet.pointer().replace_text("cikk", cikk);
    const std::vector<Date> days = treatments.empty() ? std::vector<Date>{{}, {}} : treatments;
    // Restarts for each item, so occasions are numbered from 1 within their item.
    int ksor = 0;
    for (Date d : days) {
      dat.pointer().append_blank();
      dat.pointer().replace_text("sorszam", s);
      dat.pointer().replace_text("cikk", cikk);
      (void)dat.pointer().replace_number("ksor", Decimal(++ksor));
      dat.pointer().replace_date("kdat", d);
    }
  }
  t.commit();
  areas_->close("p_dat");
  areas_->close("p_tet");
  areas_->close("p_forg");
}

void session::checkpoint() {
  db_->transactions().commit_pending();
  db_->transactions().checkpoint();
}

std::vector<std::string> session::raw_rows(const std::string& table) {
  std::vector<std::string> out;
  with_table(table, [&](store::cursor& c) {
    // Set before go_top, so that a deleted first record is not passed over.
    c.show_deleted(true);
    for (bool on = c.go_top(); on; on = c.skip()) out.emplace_back(c.record().bytes());
  });
  return out;
}

std::vector<std::string> session::serials(const std::string& table) {
  std::vector<std::string> out;
  with_table(table, [&](store::cursor& c) {
    // The raw field keeps its leading blanks and so compares directly with serial().
    for (bool on = c.go_top(); on; on = c.skip()) out.emplace_back(c.record().raw("sorszam"));
  });
  return out;
}

// Folders themselves and file times are not recorded, so an empty folder makes no difference.
// Compare only maps made in the same run, as std::hash promises equal results only there.
std::map<std::string, std::string> folder_contents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string b = bytes.str();
    out[fs::relative(e.path(), folder).generic_string()] =
        std::to_string(b.size()) + ":" + std::to_string(std::hash<std::string>{}(b));
  }
  return out;
}

}  // namespace balnex::maintenance::testing
