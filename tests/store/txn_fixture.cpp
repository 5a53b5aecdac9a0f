/*
 * Builds a code folder on a vfs, opens a session over it, writes prescription-shaped records and
 * reads the tables back for comparison. The calls have an order: the folder first, then a session
 * on it, then the master data, because write_prescription updates record 1 of ceg. The values of a
 * prescription are computed from its serial and the line index, so the same serial gives the same
 * field values again.
 */
#include "store/txn_fixture.h"

#include <cstdio>

#include "store/table/schema.h"
#include "store/store_test_support.h"
#include "store/index/tag_consistency.h"
#include "store/index/tagged_table.h"

namespace balnex::store::testing {

namespace {

Date day(int offset) { return Date::from_ymd(2024, 9, 1)->add_days(offset); }

// Indexed alike by fill_master_data and append_prescription, which also repeat the same name and
// price formulas; change them together or the lines no longer match cikkek.
const char* const services[3] = {"216130310", "216130320", "216130330"};

}  // namespace

program_session::program_session(vfs& fs, const std::filesystem::path& code_folder,
                                 transaction_options options) {
  db = container::open(fs, code_folder, options);
  areas = std::make_unique<work_areas>(fs, code_folder.parent_path(), test_options());
  // Must come before open_core_tables, which opens by bare name through the current container.
  areas->set_current_container(db.get());
  open_core_tables(*areas);
}

program_session::~program_session() {
  // The work areas hold a plain pointer to the container, so they go first, while it still exists.
  areas.reset();
  db.reset();
}

std::string serial_text(int serial) {
  char buf[16];
  // Serial 42 becomes four blanks and "42", so text order follows number order up to 999999. A
  // longer serial is not cut; it just takes more than six characters.
  std::snprintf(buf, sizeof buf, "%6d", serial);
  return buf;
}

void make_code_folder(vfs& fs, const std::filesystem::path& folder) {
  for (std::string_view name : container_tables()) {
    const table_def& def = table_definition(name);
    tagged_table::create(fs, folder / (std::string(name) + ".dbf"), def.fields, def.tags,
                         test_options())
        .sync();
  }
  container::create(fs, folder);
  auto c = container::open(fs, folder);
  for (std::string_view name : container_tables()) c->add_table(name, std::string(name) + ".dbf");
  c->close();
}

void open_core_tables(work_areas& areas) {
  for (std::string_view name : container_tables()) areas.open({std::string(name)});
}

void fill_master_data(work_areas& areas) {
  tagged_table& ceg = areas.area("ceg").table();
  // A ceg record already there is kept, with its tbsorsz; the cikkek rows below are appended on
  // every call.
  if (ceg.record_count() == 0) {
    auto r = ceg.new_record();
    r.set_text("gyfnev", "Aquivel Gyógyfürdő");
    r.set_text("varos", "Hajdúszoboszló");
    r.set_text("tbdb", "2");
    r.set_number("tbsorsz", 0);
    ceg.append(r);
  }
  tagged_table& cikkek = areas.area("cikkek").table();
  for (int i = 0; i < 3; ++i) {
    auto r = cikkek.new_record();
    r.set_text("cikk", services[i]);
    r.set_text("cikknev", std::string("Kádfürdő ") + char('A' + i));
    r.set_number("far", Decimal(1200 + 100 * i));
    r.set_number("tbar", Decimal(1000 + 100 * i));
    r.set_number("tbft", Decimal(800 + 50 * i));
    cikkek.append(r);
  }
}

void write_prescription(work_areas& areas, int serial) {
  append_prescription(areas, serial);
  tagged_table& ceg = areas.area("ceg").table();
  ceg.replace_number(1, "tbsorsz", Decimal(serial));
}

void append_prescription(work_areas& areas, int serial) {
  const std::string sorszam = serial_text(serial);
  tagged_table& forg = areas.area("forg").table();
  {
    auto r = forg.new_record();
    r.set_text("sorszam", sorszam);
    // The offset is 0 to 27, so the header's date stays within September 2024.
    r.set_date("datum", day(serial % 28));
    r.set_text("orvos", "12345" + std::to_string(100000000000 + serial) + "1");
    r.set_text("pecset", "1234501");
    r.set_text("taj", std::to_string(100000000 + serial * 7));
    // The day is at most 28, which exists in every month, so the date can be dereferenced. Serial
    // 100 gives 1950-05-17.
    r.set_date("szuldat", *Date::from_ymd(1950 + serial % 50, 1 + serial % 12, 1 + serial % 28));
    r.set_text("bno", "M1990");
    r.set_number("jog", 1);
    r.set_text("forghely", "3000");
    r.set_number("sertek", Decimal(36000));
    forg.append(r);
  }
  tagged_table& forgtet = areas.area("forgtet").table();
  tagged_table& forgdat = areas.area("forgdat").table();
  for (int line = 0; line < 3; ++line) {
    auto t = forgtet.new_record();
    t.set_text("sorszam", sorszam);
    t.set_text("cikk", services[line]);
    t.set_text("cikknev", std::string("Kádfürdő ") + char('A' + line));
    t.set_number("menny", 10);
    t.set_number("far", Decimal(1200 + 100 * line));
    t.set_number("ertek", Decimal(12000 + 1000 * line));
    t.set_number("fmenny", 10);
    t.set_number("tmenny", 10);
    forgtet.append(t);
    for (int k = 1; k <= 10; ++k) {
      auto d = forgdat.new_record();
      d.set_text("sorszam", sorszam);
      d.set_text("cikk", services[line]);
      d.set_number("ksor", k);
      // Occasions 1 to 8 fall on the days after the header's date; 9 and 10 keep kdat unset.
      if (k <= 8) d.set_date("kdat", day(serial % 28 + k));
      d.set_number("far", Decimal(1200 + 100 * line));
      d.set_number("tbar", Decimal(1000 + 100 * line));
      d.set_number("tbft", Decimal(800 + 50 * line));
      d.set_number("terit", Decimal(400 + 50 * line));
      d.set_text("afa", "5");
      d.set_number("jog", 1);
      forgdat.append(d);
    }
  }
}

table_snapshot snapshot(work_areas& areas) {
  table_snapshot s;
  for (const char* name : {"forg", "forgtet", "forgdat", "ceg"}) {
    tagged_table& t = areas.area(name).table();
    auto& rows = s[name];
    // Record numbers start at 1, and the upper bound counts deleted records too. The rows are
    // copies in record order, so later writes do not alter a snapshot.
    for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r)
      rows.emplace_back(t.record(r).bytes());
  }
  return s;
}

std::string tag_problems(work_areas& areas) {
  for (std::string_view name : container_tables()) {
    tag_consistency c = check_tags_against_table(areas.area(name).table());
    if (!c.ok) return c.problem;
  }
  return "";
}

}  // namespace balnex::store::testing
