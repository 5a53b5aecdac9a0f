/*
 * Sets up tables in a memory file system and moves test rows into and out of them. The constructor
 * builds the folder, then its container, then opens the work areas, and the destructor closes the
 * areas before the container. The add methods start from a new record, fill the fields they are
 * given and append it. Rows of forg, forgtet and forgdat belong together only through the same
 * serial text; nothing here checks that a line or an occasion has its prescription.
 */
#include "rx_company.h"

#include "prescriptions/rx_rows.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"

namespace balnex::prescriptions::testing {
namespace {

const std::filesystem::path program = "/prog";
const std::filesystem::path code = "/prog/D123456";

}  // namespace

// Zero stands for no serial and becomes six blanks, as wide as "    42".
std::string serial(int n) { return n == 0 ? std::string(6, ' ') : serial_text(n); }

rx_company::rx_company() {
  store::create_folder_tables(fs_, code, store::folder_kind::code);
  store::container::create(fs_, code);
  {
    // Registers the core tables, then closes this handle before the container is opened again as
    // db_.
    auto c = store::container::open(fs_, code);
    for (std::string_view t : store::container_tables()) c->add_table(t, std::string(t) + ".dbf");
    c->close();
  }
  db_ = store::container::open(fs_, code);
  areas_ = std::make_unique<store::work_areas>(fs_, program);
  // Comes before the opens, which give bare table names. The areas get a plain pointer, so db_
  // must outlive them.
  areas_->set_current_container(db_.get());
  areas_->open({"forg", "", "sorszam"});
  areas_->open({"forgtet", "", "sorszam"});
  areas_->open({"forgdat", "", "sorszam"});
  areas_->open({"cikkek", "", "cikk"});
}

rx_company::~rx_company() {
  // A test that stops midway can leave a transaction open; it is undone while the tables are still
  // open. The areas then go before the container they point to.
  if (db_->transactions().in_transaction()) db_->transactions().rollback();
  areas_.reset();
  db_.reset();
}

void rx_company::add_service(const service_row& s) {
  store::tagged_table& t = areas_->area("cikkek").table();
  store::record_buffer r = t.new_record();
  r.set_text("cikk", s.cikk);
  r.set_text("cikknev", s.cikknev);
  r.set_text("kisz", s.kisz);
  r.set_number("far", s.far);
  r.set_number("tbar", s.tbar);
  r.set_number("tbft", s.tbft);
  r.set_number("r90ft", s.r90ft);
  r.set_text("afa", s.afa);
  r.set_text("tbsz", s.tbsz);
  r.set_number("rfar", s.rfar);
  r.set_number("rtbar", s.rtbar);
  r.set_number("rtbft", s.rtbft);
  r.set_number("rr90ft", s.rr90ft);
  r.set_text("rafa", s.rafa);
  r.set_text("rtbsz", s.rtbsz);
  r.set_logical("rhon", s.permitted.rhon);
  r.set_logical("rkgy", s.permitted.rkgy);
  r.set_logical("ruba", s.permitted.ruba);
  r.set_logical("r100", s.permitted.r100);
  r.set_logical("r90", s.permitted.r90);
  t.append(r);
}

std::uint32_t rx_company::add_prescription(const header_row& h) {
  store::tagged_table& t = forg();
  store::record_buffer r = t.new_record();
  r.set_raw("sorszam", serial(h.sorszam));
  r.set_date("datum", h.datum);
  r.set_text("orvos", h.orvos);
  r.set_text("taj", h.taj);
  r.set_text("forghely", h.forghely);
  r.set_date("fdat", h.fdat);
  r.set_date("bdat", h.bdat);
  r.set_number("jog", h.jog);
  return t.append(r);
}

std::uint32_t rx_company::add_line(int sorszam, const std::string& cikk, int menny, int fmenny) {
  store::tagged_table& t = forgtet();
  store::record_buffer r = t.new_record();
  r.set_raw("sorszam", serial(sorszam));
  r.set_text("cikk", cikk);
  r.set_number("menny", menny);
  r.set_number("fmenny", fmenny);
  return t.append(r);
}

std::uint32_t rx_company::add_occasion(int sorszam, const std::string& cikk, int ksor, Date kdat) {
  store::tagged_table& t = forgdat();
  store::record_buffer r = t.new_record();
  r.set_raw("sorszam", serial(sorszam));
  r.set_text("cikk", cikk);
  r.set_number("ksor", ksor);
  r.set_date("kdat", kdat);
  return t.append(r);
}

std::vector<occasion_row> rx_company::occasions(int sorszam, const std::string& cikk) {
  std::vector<occasion_row> rows;
  store::tagged_table& t = forgdat();
  for (std::uint32_t recno : rows_of(t, serial(sorszam), cikk)) {
    const store::record_view v = t.record(recno);
    // The values follow occasion_row's field order. Six of its fields are Decimals side by side,
    // so a swap would still compile.
    rows.push_back({int(v.number("ksor")->round_to_integer()), *v.date("kdat"), *v.number("far"),
                    *v.number("tbar"), *v.number("tbft"), *v.number("etbft"), *v.number("kvaft"),
                    *v.number("terit"), v.text("afa"), v.text("tbsz"),
                    int(v.number("jog")->round_to_integer())});
  }
  return rows;
}

std::vector<std::uint32_t> rx_company::lines(int sorszam) {
  return rows_of(forgtet(), serial(sorszam));
}

}  // namespace balnex::prescriptions::testing
