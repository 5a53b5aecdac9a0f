// company_fixture: a program folder with one settlement-code folder
// D123456 holding the six core tables in their container, and one session
// of the program on it (the container current, no table open). Helpers
// fill ceg, cikkek and the prescriptions and read tables back as rows.
// Header only: the window tests include it too.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "routines/date.h"
#include "routines/decimal.h"
#include "routines/scrambler.h"
#include "store/container/container.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"
#include "store/cursor/work_area.h"

namespace balnex::masterdata::testing {

namespace fs = std::filesystem;

inline Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

// "     7": a serial as the program writes it.
inline std::string serial(int n) {
  std::string s = std::to_string(n);
  return std::string(6 - s.size(), ' ') + s;
}

class temp_folder {
 public:
  temp_folder() {
    std::string name = (fs::temp_directory_path() / "company-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~temp_folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct prescription_row {
  int serial = 0;
  Date datum;
  int items = 1;  // each item gets two occasions; its cikk carries the serial
};

class code_folder_fixture {
 public:
  code_folder_fixture() {
    fs::create_directory(folder);
    for (std::string_view name : store::container_tables()) {
      const auto& def = store::table_definition(name);
      store::create_table(store::posix_vfs(), store::table_file(folder, def), def);
    }
    for (const char* name : {"balnex", "cegek"}) {
      const auto& def = store::table_definition(name);
      store::create_table(store::posix_vfs(), store::table_file(program, def), def);
    }
    store::container::create(store::posix_vfs(), folder);
    db = store::container::open(store::posix_vfs(), folder);
    for (std::string_view name : store::container_tables())
      db->add_table(name, std::string(name) + ".dbf");
    areas = std::make_unique<store::work_areas>(store::posix_vfs(), program);
    areas->set_current_container(db.get());
  }
  ~code_folder_fixture() {
    areas.reset();
    db.reset();
  }
  code_folder_fixture(const code_folder_fixture&) = delete;
  code_folder_fixture& operator=(const code_folder_fixture&) = delete;

  // Opens the table for a moment (bare name: the container's, else a path).
  template <class Fn>
  void with_table(const std::string& name, Fn&& fn) {
    store::work_area& a = areas->open({name, "fixture"});
    try {
      fn(a.pointer());
    } catch (...) {
      areas->close("fixture");
      throw;
    }
    areas->close("fixture");
  }

  void add_company(const std::string& name = "Gyógyfürdő Kft.", const std::string& code = "123456") {
    with_table("ceg", [&](store::cursor& c) {
      c.append_blank();
      c.replace_raw("gyfnev", CRYPT_text(name));
      c.replace_raw("tbkod", CRYPT_text(code));
      c.replace_text("varos", "Hévíz");
      c.replace_text("tbdb", "2");
      c.replace_text("afakor", "00");
      c.replace_date("tbzar", ymd(2024, 9, 30));
      (void)c.replace_number("tbsorsz", Decimal(17));
      c.replace_text("ojotnev", "MASIK");
      c.replace_text("ojotpass", "masikjelszo");
    });
  }

  void add_services(const std::vector<std::pair<std::string, bool>>& codes_deleted) {
    with_table("cikkek", [&](store::cursor& c) {
      for (const auto& [code, deleted] : codes_deleted) {
        c.append_blank();
        c.replace_text("cikk", code);
        c.replace_text("cikknev", "Kezelés " + code);
        if (deleted) c.delete_record();
      }
    });
  }

  // Each prescription with `items` items of two occasions; item k of
  // serial s has the code "9000000" + s + k, so a test can follow it.
  void add_prescriptions(const std::vector<prescription_row>& rows) {
    with_table("forg", [&](store::cursor& c) {
      for (const auto& p : rows) {
        c.append_blank();
        c.replace_text("sorszam", serial(p.serial));
        c.replace_date("datum", p.datum);
      }
    });
    with_table("forgtet", [&](store::cursor& c) {
      for (const auto& p : rows)
        for (int k = 1; k <= p.items; ++k) {
          c.append_blank();
          c.replace_text("sorszam", serial(p.serial));
          c.replace_text("cikk", item_code(p.serial, k));
        }
    });
    with_table("forgdat", [&](store::cursor& c) {
      for (const auto& p : rows)
        for (int k = 1; k <= p.items; ++k)
          for (int o = 1; o <= 2; ++o) {
            c.append_blank();
            c.replace_text("sorszam", serial(p.serial));
            c.replace_text("cikk", item_code(p.serial, k));
            (void)c.replace_number("ksor", Decimal(o));
          }
    });
  }

  static std::string item_code(int serial_number, int item) {
    return "9000000" + std::to_string(serial_number % 10) + std::to_string(item);
  }

  // Every record as the file holds it, deleted ones marked "*".
  std::vector<std::string> raw_rows(const std::string& table) {
    std::vector<std::string> out;
    with_table(table, [&](store::cursor& c) {
      c.show_deleted(true);
      for (bool on = c.go_top(); on; on = c.skip()) out.emplace_back(c.record().bytes());
    });
    return out;
  }

  // "sorszam|cikk" of each visible record, in `tag` order.
  std::vector<std::string> keys(const std::string& table, const std::string& tag = "sorszam") {
    std::vector<std::string> out;
    store::work_area& a = areas->open({table, "fixture", tag});
    store::cursor& c = a.pointer();
    for (bool on = c.go_top(); on; on = c.skip()) {
      std::string k(c.record().raw("sorszam"));
      if (c.table().find_field("cikk")) k += "|" + c.text("cikk");
      out.push_back(k);
    }
    areas->close("fixture");
    return out;
  }

  temp_folder tmp;
  fs::path program = tmp.path();
  fs::path folder = tmp.path() / "D123456";
  std::unique_ptr<store::container> db;
  std::unique_ptr<store::work_areas> areas;
};

}  // namespace balnex::masterdata::testing
