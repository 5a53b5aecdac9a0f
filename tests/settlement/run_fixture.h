// run_fixture: a program folder with the settlement-code folder D204749
// (the core tables in their container, the company record, dispensing
// places) where tests lay prescriptions with their items and occasions,
// then make the settlement run through its rules as the window would.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "routines/date.h"
#include "routines/decimal.h"
#include "routines/scripted_message_box.h"
#include "sample_prescriptions.h"
#include "settlement/settlement_run.h"
#include "store/table/record_buffer.h"

namespace balnex::store {
class container;
class work_areas;
}  // namespace balnex::store

namespace balnex::settlement::testing {

struct occasion_row {
  Date kdat;  // empty: not given yet
  Decimal far{1320}, tbar{1200}, tbft{840};
  std::string tbsz = "070", afa = "TAM";
};

struct item_row {
  std::string cikk = "110111101";
  int menny = 2, fmenny = 2;
  std::vector<occasion_row> occasions;
};

// A prescription of serial n that passes every check: record date
// `datum`, prescribed 20 and redeemed 18 days before, identifier and TAJ
// made from n, and one item with two treatments 4 and 3 days before the
// record date, unless `items` are given.
struct rx_row {
  int serial = 1;
  Date datum;
  std::string forghely = "3001";
  std::vector<item_row> items;  // empty: the standard item
  std::function<void(store::record_buffer&)> change;  // applied to the forg record last
};

std::string identifier_of(int serial);  // "2107012345" + 8 digits
std::string taj_of(int serial);

class run_fixture {
 public:
  run_fixture();
  ~run_fixture();
  run_fixture(const run_fixture&) = delete;
  run_fixture& operator=(const run_fixture&) = delete;

  const std::filesystem::path& code() const { return code_; }
  const std::filesystem::path& tb_path() const { return tb_path_; }

  // ceg: tbkod 204749, tbdb, tbzar 2024.02.29, tbsorsz 17, afakor "00".
  void company(const std::string& tbdb = "2");
  void place(const std::string& code, bool deleted = false);
  void prescription(const rx_row& row);

  run_setup setup;
  scripted_message_box box;

  // The window's opening and "OK" with the proposed values, changed by
  // `change`; row 30's questions are answered with `yes`.
  run_outcome run(const std::function<void(run_inputs&)>& change = {}, bool yes = false);
  std::vector<message> questions;  // asked in the last run

  // Values read back from a table of the code folder after the run.
  std::vector<std::string> column(const std::string& table, const std::string& field);
  std::uint32_t live_count(const std::string& table);

 private:
  void close_session();
  temp_folder dir_;
  std::filesystem::path program_, code_, tb_path_;
  std::unique_ptr<store::container> db_;
  std::unique_ptr<store::work_areas> areas_;
};

}  // namespace balnex::settlement::testing
