/*
 * Builds a small installation on disk, fills its tables with fixed test rows and reads them back
 * as plain strings. The creating constructor makes the tables, registers them in a container,
 * closes that container and opens it again; the attaching one starts from the opening step. Both
 * then share the work areas in areas_, which hold a raw pointer to the container in db_. Adding
 * and reading rows goes through those areas, so it needs the tables open, either from construction
 * or from reopen() after close().
 */
#include "exchange_site.h"

#include "exchange/exchange_medium.h"
#include "store/cursor/cursor.h"
#include "store/table/table_files.h"

namespace balnex::exchange::testing {

std::string serial(int n) { return serial_text(n); }

exchange_site::exchange_site(std::filesystem::path program_folder)
    : program_(std::move(program_folder)), code_(program_ / "D204749") {
  std::filesystem::create_directories(code_);
  std::filesystem::create_directories(akfog());
  store::vfs& fs = store::posix_vfs();
  store::create_folder_tables(fs, code_, store::folder_kind::code);
  {
    store::tagged_table ceg = store::open_table(fs, code_ / "ceg.dbf", store::table_definition("ceg"));
    ceg.add_column({"kidat", store::field_type::date, 8, 0});
    ceg.add_column({"bedat", store::field_type::date, 8, 0});
    // company_date reads the first row, so ceg gets one blank row; both of its dates read as empty
    // until something stores them. The enclosing block ends this handle before the work areas open
    // ceg.
    ceg.append_blank();
  }
  store::container::create(fs, code_);
  {
    auto c = store::container::open(fs, code_);
    for (std::string_view t : store::container_tables()) c->add_table(t, std::string(t) + ".dbf");
    c->close();
  }
  db_ = store::container::open(fs, code_);
  areas_ = std::make_unique<store::work_areas>(fs, program_);
  areas_->set_current_container(db_.get());
  reopen();
}

exchange_site::exchange_site(std::filesystem::path program_folder, attach_tag)
    : program_(std::move(program_folder)), code_(program_ / "D204749") {
  db_ = store::container::open(store::posix_vfs(), code_);
  areas_ = std::make_unique<store::work_areas>(store::posix_vfs(), program_);
  areas_->set_current_container(db_.get());
  reopen();
}

exchange_site::~exchange_site() {
  // An unfinished transaction is undone while the container still exists. The areas go before db_
  // because they point into it.
  if (db_->transactions().in_transaction()) db_->transactions().rollback();
  areas_.reset();
  db_.reset();
}

// The is_open tests let this run after a full or a partial close without opening a table twice.
void exchange_site::reopen() {
  const auto x = store::share_mode::exclusive;
  if (!areas_->is_open("forg")) areas_->open({"forg", "", "sorszam", x});
  if (!areas_->is_open("forgtet")) areas_->open({"forgtet", "", "sorszam", x});
  if (!areas_->is_open("forgdat")) areas_->open({"forgdat", "", "sorszam", x});
  if (!areas_->is_open("ceg")) areas_->open({"ceg"});
}

void exchange_site::close() { areas_->close_all(); }

std::uint32_t exchange_site::add_prescription(const rx_row& row) {
  store::tagged_table& t = table("forg");
  store::record_buffer r = t.new_record();
  // serial(42) gives "    42", right-aligned in six characters, and is stored raw so that it
  // compares equal to serial() when read back. rcpsor is left blank here.
  r.set_raw("sorszam", serial(row.sorszam));
  r.set_date("datum", row.datum);
  r.set_text("orvos", row.orvos);
  r.set_text("taj", row.taj);
  r.set_text("bno", "M5410");
  r.set_text("kgyszam", "Őrző Ügyes");
  r.set_number("jog", 3);
  r.set_number("sertek", Decimal::parse("1234.50").value());
  r.set_logical("folytat", true);
  return t.append(r);
}

std::uint32_t exchange_site::add_item(int sorszam, const std::string& cikk, int menny) {
  store::tagged_table& t = table("forgtet");
  store::record_buffer r = t.new_record();
  r.set_raw("sorszam", serial(sorszam));
  r.set_text("cikk", cikk);
  r.set_text("cikknev", "Kádfürdő");
  r.set_number("menny", menny);
  r.set_number("far", Decimal::parse("1500.00").value());
  return t.append(r);
}

std::uint32_t exchange_site::add_occasion(int sorszam, const std::string& cikk, int ksor) {
  store::tagged_table& t = table("forgdat");
  store::record_buffer r = t.new_record();
  r.set_raw("sorszam", serial(sorszam));
  r.set_text("cikk", cikk);
  r.set_number("ksor", ksor);
  // ksor doubles as the day of May 2024, so 2 gives 2024-05-02; it has to be a valid day because
  // ymd dereferences its result unchecked.
  r.set_date("kdat", ymd(2024, 5, ksor));
  r.set_number("terit", Decimal::parse("250.75").value());
  return t.append(r);
}

std::vector<std::string> exchange_site::prescriptions() {
  std::vector<std::string> out;
  store::tagged_table& t = table("forg");
  // Record numbers start at 1 and count deleted rows too, hence the skip. The result follows
  // record order, not serial order.
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r) {
    if (t.is_deleted(r)) continue;
    const store::record_view v = t.record(r);
    out.push_back(std::string(v.raw("sorszam")) + "|" + std::string(v.raw("rcpsor")) + "|" +
                  v.text_trimmed("orvos"));
  }
  return out;
}

std::vector<std::string> exchange_site::serials(std::string_view alias) {
  std::vector<std::string> out;
  store::tagged_table& t = table(alias);
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r)
    if (!t.is_deleted(r)) out.emplace_back(t.record(r).raw("sorszam"));
  return out;
}

Date exchange_site::company_date(std::string_view field) {
  store::cursor c(table("ceg"));
  // A ceg without rows and a blank field both come back as an empty Date.
  return c.go_top() ? c.date(field).value_or(Date{}) : Date{};
}

}  // namespace balnex::exchange::testing
