/*
 * Builds a program folder with a full set of core tables, lets a test fill in rows, runs a
 * settlement over them and reads the results back. The row-writing methods open the tables they
 * need for the length of one call. A run registers the tables in a new container, opens work areas
 * on it, takes the proposal, settles and closes everything again. The container and work areas are
 * shared state, so running and reading both begin by closing what is still open.
 */
#include "run_fixture.h"

#include "routines/scrambler.h"
#include "routines/text_routines.h"
#include "store/container/container.h"
#include "store/cursor/cursor.h"
#include "store/cursor/work_area.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"

namespace balnex::settlement::testing {
namespace {

namespace fs = std::filesystem;

// Pads with zeros on the left and never cuts: 187 in width 8 becomes 00000187. The comparison
// keeps the unsigned subtraction from wrapping for longer numbers.
std::string digits(long long n, std::size_t width) {
  std::string s = std::to_string(n);
  return std::string(width > s.size() ? width - s.size() : 0, '0') + s;
}

// Right-aligned in six places, so 17 gets four leading blanks. The number may have at most six
// digits, since the subtraction is unsigned.
std::string serial_text(int n) {
  const std::string s = std::to_string(n);
  return std::string(6 - s.size(), ' ') + s;
}

store::tagged_table open_core(const fs::path& code, const std::string& name) {
  return store::open_table(store::posix_vfs(), code / (name + ".dbf"),
                           store::table_definition(name));
}

// Answers row 30 and keeps the questions.
class answering final : public run_questions {
 public:
  answering(bool yes, std::vector<message>& asked) : yes_(yes), asked_(asked) {}
  bool third_cure_justified(const message& q) override {
    asked_.push_back(q);
    return yes_;
  }

 private:
  bool yes_;
  // A reference to the fixture's own list, so the questions can still be read after the run.
  std::vector<message>& asked_;
};

}  // namespace

// Ten fixed digits and eight from the serial make eighteen: serial 17 gives 11 * 17 = 187 and so
// 210701234500000187.
std::string identifier_of(int serial) { return "2107012345" + digits(11LL * serial, 8); }
std::string taj_of(int serial) { return std::to_string(123456788 + 4 * (serial - 1)); }

run_fixture::run_fixture()
    : program_(dir_.path() / "prog"), code_(program_ / "D204749"), tb_path_(program_ / "tbfelad") {
  fs::create_directories(code_);
  fs::create_directories(tb_path_);
  // Every container table is created, even those a test leaves empty, because a run registers the
  // same list.
  for (std::string_view name : store::container_tables()) {
    const auto& def = store::table_definition(name);
    store::create_table(store::posix_vfs(), store::table_file(code_, def), def);
  }
  setup.code_folder = code_;
  setup.tb_path = tb_path_;
}

run_fixture::~run_fixture() { close_session(); }

void run_fixture::close_session() {
  // The work areas hold a plain pointer to the container, so they have to go first.
  areas_.reset();
  db_.reset();
}

void run_fixture::company(const std::string& tbdb) {
  store::tagged_table ceg = open_core(code_, "ceg");
  store::record_buffer r = ceg.new_record();
  // The name and tbkod are stored as the raw output of CRYPT_text, while the other texts are
  // plain.
  r.set_raw("gyfnev", CRYPT_text("Forrás Gyógyfürdő Kft."));
  r.set_raw("tbkod", CRYPT_text("204749"));
  r.set_text("tulnev", "Kovács Anna");
  r.set_text("irsz", "8380");
  r.set_text("varos", "Hévíz");
  r.set_text("utca", "Fürdő u. 1.");
  r.set_text("tbdb", tbdb);
  r.set_text("afakor", "00");
  r.set_date("tbzar", ymd(2024, 2, 29));
  (void)r.set_number("tbsorsz", Decimal(17));
  ceg.append(r);
}

void run_fixture::place(const std::string& code, bool deleted) {
  store::tagged_table t = open_core(code_, "forghely");
  store::record_buffer r = t.new_record();
  r.set_text("forghely", code);
  r.set_text("forgnev", "Hely " + code);
  const std::uint32_t recno = t.append(r);
  if (deleted) t.delete_record(recno);
}

// Writes a whole prescription from a few values, with dates counted back from datum. For 10 March
// it is written on 19 February and redeemed on the 21st, and the default item is treated on 6 and
// 7 March, which agrees with its quantity of 2.
void run_fixture::prescription(const rx_row& row) {
  const std::string sorszam = serial_text(row.serial);
  std::vector<item_row> items = row.items;
  if (items.empty())
    items.push_back({"110111101", 2, 2, {{row.datum.add_days(-4)}, {row.datum.add_days(-3)}}});

  store::tagged_table forgtet = open_core(code_, "forgtet");
  store::tagged_table forgdat = open_core(code_, "forgdat");
  for (const item_row& item : items) {
    store::record_buffer t = forgtet.new_record();
    t.set_text("sorszam", sorszam);
    t.set_text("cikk", item.cikk);
    (void)t.set_number("menny", Decimal(item.menny));
    (void)t.set_number("fmenny", Decimal(item.fmenny));
    forgtet.append(t);
    int ksor = 0;
    for (const occasion_row& o : item.occasions) {
      store::record_buffer d = forgdat.new_record();
      d.set_text("sorszam", sorszam);
      d.set_text("cikk", item.cikk);
      (void)d.set_number("ksor", Decimal(++ksor));
      d.set_date("kdat", o.kdat);
      // An occasion without a date is stored as an empty row, with zero amounts and blank tbsz and
      // afa.
      const bool dated = !o.kdat.empty();
      (void)d.set_number("far", dated ? o.far : Decimal{});
      (void)d.set_number("tbar", dated ? o.tbar : Decimal{});
      (void)d.set_number("tbft", dated ? o.tbft : Decimal{});
      (void)d.set_number("kvaft", Decimal{});
      (void)d.set_number("terit", dated ? o.far - o.tbft : Decimal{});
      d.set_text("tbsz", dated ? o.tbsz : "");
      d.set_text("afa", dated ? o.afa : "");
      forgdat.append(d);
    }
  }

  store::tagged_table forg = open_core(code_, "forg");
  store::record_buffer r = forg.new_record();
  r.set_text("sorszam", sorszam);
  r.set_date("datum", row.datum);
  r.set_text("orvos", identifier_of(row.serial));
  // Seven characters for serials up to 99: serial 7 gives 1234507.
  r.set_text("pecset", "12345" + digits(row.serial, 2));
  r.set_date("fdat", row.datum.add_days(-20));
  r.set_date("bdat", row.datum.add_days(-18));
  r.set_text("taj", taj_of(row.serial));
  r.set_date("szuldat", ymd(1950, 1, 1));
  r.set_text("bno", "M1690");
  r.set_text("antsz", "AB1234567");
  r.set_text("naplo", "GY" + std::to_string(16 + row.serial));
  (void)r.set_number("jog", Decimal(1));
  r.set_text("forghely", row.forghely);
  r.set_text("orszag", "348");
  r.set_logical("folytat", false);
  r.set_logical("jnodatv", false);
  // Comes last so that a test can override any header field. The item rows are already stored
  // under the original serial.
  if (row.change) row.change(r);
  forg.append(r);
}

run_outcome run_fixture::run(const std::function<void(run_inputs&)>& change, bool yes) {
  // Also clears up after a run that ended in an exception and never reached its own closing.
  close_session();
  store::container::create(store::posix_vfs(), code_);
  db_ = store::container::open(store::posix_vfs(), code_);
  for (std::string_view name : store::container_tables())
    db_->add_table(name, std::string(name) + ".dbf");
  areas_ = std::make_unique<store::work_areas>(store::posix_vfs(), program_);
  areas_->set_current_container(db_.get());

  const run_proposal proposal = open_settlement(*areas_, setup);
  run_inputs in;
  in.datum1 = proposal.datum1;
  in.datum2 = proposal.datum2;
  in.tbsorsz = proposal.tbsorsz;
  // The inputs already hold the proposed values, so a test sets only what should differ.
  if (change) change(in);
  // The list covers one run only; box is not reset here.
  questions.clear();
  answering questions_asked(yes, questions);
  run_outcome out = settle(proposal, in, setup, {*areas_, questions_asked, box});
  close_session();
  return out;
}

// Values come in record order, trimmed and without deleted rows. The loop still has to run up to
// the count that includes them, as they keep their record numbers.
std::vector<std::string> run_fixture::column(const std::string& table, const std::string& field) {
  close_session();
  store::table t = store::table::open(store::posix_vfs(), code_ / (table + ".dbf"));
  std::vector<std::string> values;
  for (std::uint32_t i = 1; i <= t.record_count_with_deleted(); ++i)
    if (!t.is_deleted(i)) values.emplace_back(trim_both(t.record(i).text(field)));
  return values;
}

std::uint32_t run_fixture::live_count(const std::string& table) {
  close_session();
  store::table t = store::table::open(store::posix_vfs(), code_ / (table + ".dbf"));
  return t.record_count();
}

}  // namespace balnex::settlement::testing
