// catalogue_fixture: a program folder in a temporary folder with the fund
// catalogue in data/ and one settlement-code folder (its core tables and
// container), and a session on it: the container current, as start-up
// leaves it. Rows are added through small value structs. Header only, so
// the GoogleTest and Qt Test programs share it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "routines/date.h"
#include "routines/decimal.h"
#include "store/container/container.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"
#include "store/cursor/work_area.h"

namespace balnex::masterdata::testing {

// One service or fund catalogue entry; the old set is for services only.
struct price_row {
  std::string cikk;
  std::string cikknev;
  Decimal far;
  Decimal tbar;
  // The class is held right-aligned in three places, so a two-digit class starts with a blank.
  // add_rows writes the text as given, without aligning it.
  std::string tbsz = " 50";
  Decimal tbft;
  std::string afa = "TAM";
  Date erv;
  std::string kisz = "kezelés";
  bool rkgy = false, rhon = false, ruba = false, r100 = false, r90 = false;
  Decimal r100ft, r90ft;
  // Left empty, the full name is made up by add_rows from cikknev. Set it when a test must tell
  // the two names apart.
  std::string teljnev = {};
};

// Dereferences the result of from_ymd without a check, so the three numbers must form a real
// calendar date.
inline Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

// Fills the fields that differ between most test rows. The flags, r100ft, r90ft and teljnev keep
// their defaults and are set on the returned value, as services() in the lookup tests does with
// rhon and r100.
inline price_row row(std::string cikk, std::string cikknev, Decimal far, Decimal tbar,
                     std::string tbsz = " 50", Decimal tbft = {}, std::string afa = "TAM",
                     Date erv = {}, std::string kisz = "kezelés") {
  price_row r;
  r.cikk = std::move(cikk);
  r.cikknev = std::move(cikknev);
  r.far = far;
  r.tbar = tbar;
  r.tbsz = std::move(tbsz);
  r.tbft = tbft;
  r.afa = std::move(afa);
  r.erv = erv;
  r.kisz = std::move(kisz);
  return r;
}

// Owns the temporary folder and the session on it. The order of use matters: construct, add rows,
// then open the tables with store::kinyit, since the add functions go to the files by path and not
// through the session's work areas.
class catalogue_fixture {
 public:
  catalogue_fixture() {
    // mkdtemp replaces the six X characters in place, so the template sits in a changeable string,
    // and the real folder name can be read from it only after the call.
    std::string name = (std::filesystem::temp_directory_path() / "catalogue-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = name;
    // Lies below root_, so removing root_ in the destructor takes this folder away too.
    code_ = root_ / "D123456";
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::create_directories(code_);
    store::create_folder_tables(store::posix_vfs(), code_, store::folder_kind::code);
    // The fund catalogue lies outside the settlement-code folder and is not created in the
    // container's folder. That is why the tests open it through oep_table_path rather than by its
    // bare table name.
    store::create_table(store::posix_vfs(), root_ / "data" / "oep.dbf",
                        store::table_definition("oep"));
    store::container::create(store::posix_vfs(), code_);
    {
      // This container object serves only to register the tables and is closed at the end of the
      // block. The session gets one opened afresh below, with the tables already entered.
      auto c = store::container::open(store::posix_vfs(), code_);
      for (std::string_view t : store::container_tables()) c->add_table(t, std::string(t) + ".dbf");
      c->close();
    }
    db_ = store::container::open(store::posix_vfs(), code_);
    areas_ = std::make_unique<store::work_areas>(store::posix_vfs(), root_);
    // The work areas get a raw pointer; db_ keeps the ownership and must outlive areas_.
    areas_->set_current_container(db_.get());
  }
  ~catalogue_fixture() {
    // The work areas go first because they were given a raw pointer to the container. Both are
    // gone before the folder is removed, so the session no longer works on files that are being
    // deleted.
    areas_.reset();
    db_.reset();
    // With an error code remove_all reports a failure instead of throwing, and an exception
    // leaving a destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  catalogue_fixture(const catalogue_fixture&) = delete;
  catalogue_fixture& operator=(const catalogue_fixture&) = delete;

  store::work_areas& areas() { return *areas_; }
  store::container& db() { return *db_; }
  const std::filesystem::path& program_folder() const { return root_; }

  // Writes rows straight into the files, before the session opens them.
  void add_services(const std::vector<price_row>& rows) { add_rows(code_ / "cikkek.dbf", "cikkek", rows, true); }
  // Passes false for old_set: the entries get no values for rfar, rtbar and the other old-set
  // fields.
  void add_entries(const std::vector<price_row>& rows) {
    add_rows(root_ / "data" / "oep.dbf", "oep", rows, false);
  }
  // Each pair is the place's code, then its name.
  void add_places(const std::vector<std::pair<std::string, std::string>>& rows) {
    auto t = store::open_table(store::posix_vfs(), code_ / "forghely.dbf",
                               store::table_definition("forghely"));
    for (const auto& [kod, nev] : rows) {
      auto r = t.new_record();
      r.set_text("forghely", kod);
      r.set_text("forgnev", nev);
      t.append(r);
    }
    t.sync();
  }

 private:
  // Opens the table on its own, appends the rows in the order given and syncs. That order becomes
  // the record order, which need not be the code or the name order.
  static void add_rows(const std::filesystem::path& path, const char* table,
                       const std::vector<price_row>& rows, bool old_set) {
    auto t = store::open_table(store::posix_vfs(), path, store::table_definition(table));
    for (const price_row& p : rows) {
      auto r = t.new_record();
      r.set_text("cikk", p.cikk);
      r.set_text("cikknev", p.cikknev);
      // An empty teljnev becomes the short name with a suffix: "Iszappakolás" is stored as
      // "Iszappakolás (teljes)", and the take-over test expects exactly that text.
      r.set_text("teljnev", p.teljnev.empty() ? p.cikknev + " (teljes)" : p.teljnev);
      r.set_text("kisz", p.kisz);
      r.set_number("far", p.far);
      r.set_number("tbar", p.tbar);
      r.set_text("tbsz", p.tbsz);
      r.set_number("tbft", p.tbft);
      r.set_text("afa", p.afa);
      r.set_date("erv", p.erv);
      r.set_logical("rkgy", p.rkgy);
      r.set_logical("rhon", p.rhon);
      r.set_logical("ruba", p.ruba);
      r.set_logical("r100", p.r100);
      r.set_logical("r90", p.r90);
      r.set_number("r100ft", p.r100ft);
      r.set_number("r90ft", p.r90ft);
      // The old set starts as a copy of the current one, so far 2500 also gives rfar 2500. The
      // repricing tests build on this: a service whose two sets are still equal was not repriced.
      if (old_set) {
        r.set_number("rfar", p.far);
        r.set_number("rtbar", p.tbar);
        r.set_number("rtbft", p.tbft);
        r.set_text("rtbsz", p.tbsz);
        r.set_number("rr100ft", p.r100ft);
        r.set_number("rr90ft", p.r90ft);
        r.set_text("rafa", p.afa);
      }
      t.append(r);
    }
    t.sync();
  }

  std::filesystem::path root_;
  std::filesystem::path code_;
  // Declared before areas_, so that members destroyed in reverse order also drop the work areas
  // before the container they point to.
  std::unique_ptr<store::container> db_;
  std::unique_ptr<store::work_areas> areas_;
};

}  // namespace balnex::masterdata::testing
