// forg_fixture: a program folder on disk for the prescription form: the
// code lists in data/ (countries, form types, correction types, and the
// diagnosis list when asked for), one settlement-code folder with its core
// tables and container, the company record with its last closed date, the
// dispensing places and the services; and a session on it with the
// container current, as start-up leaves it. Prescriptions, lines and
// occasions are written straight into the files before the session opens
// them. Header only, shared by the window tests and the tests of two
// desks.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "prescriptions/identifier.h"
#include "prescriptions/rx_rows.h"
#include "routines/date.h"
#include "routines/decimal.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"
#include "support/temp_folder.h"

namespace balnex::prescriptions::testing {

inline Date day(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

// An identifier of 18 characters with its check digit: "21", then `rest`
// (15 characters), then the digit.
inline std::string identifier(const std::string& rest15) {
  const std::string first17 = "21" + rest15;
  return first17 + identifier_check_digit(first17);
}

struct rx_service {
  std::string cikk, cikknev;
  Decimal far = 2000, tbar = 1800, tbft = 1000;
  bool rhon = false, rkgy = false, ruba = false, r100 = false, r90 = false;
};

struct rx_header {
  int sorszam = 0;  // 0: the blank placeholder of an installation
  Date datum{};
  std::string orvos{}, taj{}, forghely{};
  int jog = 0;
  Date fdat{}, bdat{};
  std::string bno{};
};

// One table's records as they stand: number, deletion mark and bytes.
struct table_rows {
  std::uint32_t count = 0;
  std::vector<std::string> records;
  friend bool operator==(const table_rows&, const table_rows&) = default;
};

class forg_fixture {
 public:
  explicit forg_fixture(bool with_bno_list = false) {
    code_ = folder_.folder("D123456");
    const std::filesystem::path data = folder_.folder("data");
    store::create_folder_tables(store::posix_vfs(), code_, store::folder_kind::code);
    write(data / "orszag.dbf", "orszag", {{"orszag", "348", "nev", "Magyarország"},
                                          {"orszag", "040", "nev", "Ausztria"},
                                          {"orszag", "276", "nev", "Németország"}});
    write(data / "nyomtip.dbf", "nyomtip",
          {{"kod", "01", "tipus", "E112"}, {"kod", "02", "tipus", "Európai kártya"}});
    write(data / "korrtip.dbf", "korrtip", {{"kod", "41", "szoveg", "Készleteltérés miatt"},
                                            {"kod", "42", "szoveg", "Önkorrekció miatt"}});
    if (with_bno_list) write(data / "bnotorzs.dbf", "bnotorzs", {{"kod10", "M1690"}});
    write(code_ / "forghely.dbf", "forghely",
          {{"forghely", "3000", "forgnev", "Főépület"}, {"forghely", "3001", "forgnev", "Strand"}});
    {
      auto ceg = open("ceg");
      auto r = ceg.new_record();
      r.set_date("tbzar", day(2024, 9, 30));
      ceg.append(r);
      ceg.sync();
    }
    store::container::create(store::posix_vfs(), code_);
    auto c = store::container::open(store::posix_vfs(), code_);
    for (std::string_view t : store::container_tables()) c->add_table(t, std::string(t) + ".dbf");
    c->close();
  }
  ~forg_fixture() { end_session(); }
  forg_fixture(const forg_fixture&) = delete;
  forg_fixture& operator=(const forg_fixture&) = delete;

  const std::filesystem::path& program_folder() const { return folder_.path(); }
  const std::filesystem::path& code_folder() const { return code_; }

  // ---- Before the session ----
  void add_service(const rx_service& s) {
    auto t = open("cikkek");
    auto r = t.new_record();
    r.set_text("cikk", s.cikk);
    r.set_text("cikknev", s.cikknev);
    r.set_text("kisz", "kezelés");
    for (const char* p : {"", "r"}) {
      const std::string prefix(p);
      r.set_number(prefix + "far", s.far);
      r.set_number(prefix + "tbar", s.tbar);
      r.set_number(prefix + "tbft", s.tbft);
      r.set_text(prefix + "afa", " 27");
      r.set_text(prefix + "tbsz", " 50");
    }
    r.set_logical("rhon", s.rhon);
    r.set_logical("rkgy", s.rkgy);
    r.set_logical("ruba", s.ruba);
    r.set_logical("r100", s.r100);
    r.set_logical("r90", s.r90);
    t.append(r);
    t.sync();
  }
  void add_prescription(const rx_header& h) {
    auto t = open("forg");
    auto r = t.new_record();
    r.set_raw("sorszam", h.sorszam == 0 ? std::string(6, ' ') : serial_text(h.sorszam));
    r.set_date("datum", h.datum);
    r.set_text("orvos", h.orvos);
    r.set_text("taj", h.taj);
    r.set_text("forghely", h.forghely);
    r.set_number("jog", h.jog);
    r.set_date("fdat", h.fdat);
    r.set_date("bdat", h.bdat);
    r.set_text("bno", h.bno);
    t.append(r);
    t.sync();
  }
  void add_line(int sorszam, const std::string& cikk, const std::string& cikknev, int menny) {
    auto t = open("forgtet");
    auto r = t.new_record();
    r.set_raw("sorszam", serial_text(sorszam));
    r.set_text("cikk", cikk);
    r.set_text("cikknev", cikknev);
    r.set_number("fmenny", menny);
    r.set_number("menny", menny);
    t.append(r);
    t.sync();
    auto o = open("forgdat");
    for (int k = 1; k <= menny; ++k) {
      auto row = o.new_record();
      row.set_raw("sorszam", serial_text(sorszam));
      row.set_text("cikk", cikk);
      row.set_number("ksor", k);
      o.append(row);
    }
    o.sync();
  }

  // ---- The session: the program's open tables on the folder ----
  // How its container waits and looks (set before the session opens).
  store::transaction_options options;
  store::work_areas& areas() {
    if (!areas_) {
      db_ = store::container::open(store::posix_vfs(), code_, options);
      areas_ = std::make_unique<store::work_areas>(store::posix_vfs(), folder_.path());
      areas_->set_current_container(db_.get());
    }
    return *areas_;
  }
  store::container& db() {
    areas();
    return *db_;
  }
  void end_session() {
    if (db_ && db_->transactions().in_transaction()) db_->transactions().rollback();
    areas_.reset();
    db_.reset();
  }

  // Every record of forg, forgtet or forgdat as the session sees it (the
  // table opened for the reading when the form has not got it open).
  table_rows rows(const std::string& table) {
    store::work_areas& a = areas();
    const bool was_open = a.is_open(table);
    if (!was_open) a.open({table, table + "_read"});
    store::tagged_table& t = a.area(was_open ? table : table + "_read").table();
    table_rows out{t.record_count_with_deleted(), {}};
    for (std::uint32_t i = 1; i <= out.count; ++i) out.records.emplace_back(t.record(i).bytes());
    if (!was_open) a.close(table + "_read");
    return out;
  }
  // The visible records' fields, trimmed, one text per record.
  std::vector<std::string> fields(const std::string& table, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    store::work_areas& a = areas();
    const bool was_open = a.is_open(table);
    if (!was_open) a.open({table, table + "_read"});
    store::tagged_table& t = a.area(was_open ? table : table + "_read").table();
    for (std::uint32_t i = 1; i <= t.record_count_with_deleted(); ++i) {
      if (t.is_deleted(i)) continue;
      std::string line;
      for (const std::string& n : names) {
        if (!line.empty()) line += "|";
        const std::string v = t.record(i).text_trimmed(n);
        line += v.substr(std::min(v.size(), v.find_first_not_of(' ')));
      }
      out.push_back(line);
    }
    if (!was_open) a.close(table + "_read");
    return out;
  }

 private:
  using text_row = std::vector<std::string>;  // field, value, field, value ...

  store::tagged_table open(const std::string& table) {
    return store::open_table(store::posix_vfs(), code_ / (table + ".dbf"),
                             store::table_definition(table));
  }
  static void write(const std::filesystem::path& file, const std::string& table,
                    const std::vector<text_row>& rows) {
    if (!std::filesystem::exists(file))
      store::create_table(store::posix_vfs(), file, store::table_definition(table));
    auto t = store::open_table(store::posix_vfs(), file, store::table_definition(table));
    for (const text_row& row : rows) {
      auto r = t.new_record();
      for (std::size_t i = 0; i + 1 < row.size(); i += 2) r.set_text(row[i], row[i + 1]);
      t.append(r);
    }
    t.sync();
  }

  balnex::testing::temp_folder folder_;
  std::filesystem::path code_;
  std::unique_ptr<store::container> db_;
  std::unique_ptr<store::work_areas> areas_;
};

}  // namespace balnex::prescriptions::testing
