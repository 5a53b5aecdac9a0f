// proba_database: a test table "proba" (kod, nev, datum, osszeg, aktiv,
// tag kod) in a container of its own in a temporary folder, and one
// session of the program on it: the container current and the table open
// and selected in a work area, in kod order. A forked child can open a
// second session on the same folder, as another user would.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "routines/date.h"
#include "routines/decimal.h"
#include "store/container/container.h"
#include "store/table/field_def.h"
#include "store/index/tagged_table.h"
#include "store/cursor/work_area.h"

namespace balnex::editing::testing {

struct proba_row {
  std::string kod;
  std::string nev;
};

inline std::vector<store::field_def> proba_fields() {
  using store::field_type;
  return {{"kod", field_type::character, 6, 0},
          {"nev", field_type::character, 30, 0},
          {"datum", field_type::date, 8, 0},
          {"osszeg", field_type::numeric, 10, 2},
          {"aktiv", field_type::logical, 1, 0}};
}

inline std::vector<store::tag_def> proba_tags() { return {{"kod", {{"kod"}}, false}}; }

using balnex::testing::temp_folder;

// One user of the folder: the container and the work areas.
struct proba_session {
  std::unique_ptr<store::container> db;
  std::unique_ptr<store::work_areas> areas;

  explicit proba_session(const std::filesystem::path& folder) {
    db = store::container::open(store::posix_vfs(), folder);
    areas = std::make_unique<store::work_areas>(store::posix_vfs(), folder.parent_path());
    areas->set_current_container(db.get());
    areas->open({"proba", "", "kod"});
    areas->select("proba");
  }
  ~proba_session() {
    areas.reset();
    db.reset();
  }
  proba_session(const proba_session&) = delete;
  proba_session& operator=(const proba_session&) = delete;

  store::work_area& proba() { return areas->area("proba"); }
};

struct proba_database {
  temp_folder tmp;
  std::filesystem::path folder = tmp.path() / "D123456";
  std::unique_ptr<proba_session> session;

  explicit proba_database(const std::vector<proba_row>& rows) {
    std::filesystem::create_directory(folder);
    {
      auto t = store::tagged_table::create(store::posix_vfs(), folder / "proba.dbf",
                                           proba_fields(), proba_tags());
      for (const auto& r : rows) {
        auto rec = t.new_record();
        rec.set_text("kod", r.kod);
        rec.set_text("nev", r.nev);
        rec.set_date("datum", *Date::from_ymd(2024, 10, 25));
        rec.set_number("osszeg", Decimal(1500));
        t.append(rec);
      }
      t.sync();
    }
    store::container::create(store::posix_vfs(), folder);
    {
      auto c = store::container::open(store::posix_vfs(), folder);
      c->add_table("proba", "proba.dbf");
      c->close();
    }
    session = std::make_unique<proba_session>(folder);
  }

  store::work_area& proba() { return session->proba(); }
  store::cursor& pointer() { return proba().pointer(); }
  std::string current_kod() { return pointer().eof() ? "<eof>" : pointer().text("kod"); }
  // The kod of every visible record as another session reads them from
  // the files: what has been committed.
  std::vector<std::string> committed_kods() {
    proba_session other(folder);
    std::vector<std::string> out;
    store::cursor& c = other.proba().pointer();
    for (bool on = c.go_top(); on; on = c.skip(1)) out.push_back(c.text("kod"));
    return out;
  }
};

}  // namespace balnex::editing::testing
