// occasions_fixture: a prescription with one service line and its
// occasion rows, as the occasions window meets it, and the rows read back
// as one text each so that a whole line compares at a glance.
#pragma once

#include <string>
#include <vector>

#include "rx_company.h"

namespace balnex::prescriptions::testing {

inline const std::string bath_code = "211111120";  // ends in 0: up to 52 treatments

// Serial 7, redeemed 2024.10.03, normative title, one bath line of `rows`
// occasions prescribed and settled (`menny` may make it a reversal), the
// first ones dated with `dates` in that row order.
struct occasions_company {
  rx_company co;
  std::uint32_t forg = 0;
  std::uint32_t line = 0;

  explicit occasions_company(int rows, const std::vector<Date>& dates = {}, int menny = 0,
                             Date bdat = ymd(2024, 10, 3)) {
    co.add_service({.cikk = bath_code,
                    .cikknev = "Gyógymedence",
                    .far = Decimal::parse("1500.50").value(),
                    .tbar = 1200,
                    .tbft = 1000,
                    .r90ft = 1300,
                    .rfar = 1400,
                    .rtbar = 1100,
                    .rtbft = 900,
                    .rr90ft = 1250});
    forg = co.add_prescription({.sorszam = 7,
                                .datum = ymd(2024, 10, 3),
                                .orvos = "210000000000000018",
                                .taj = "123456788",
                                .bdat = bdat,
                                .jog = 1});
    line = co.add_line(7, bath_code, menny == 0 ? rows : menny, rows);
    co.forgtet().replace_text(line, "cikknev", "Gyógymedence");
    for (int k = 1; k <= rows; ++k)
      co.add_occasion(7, bath_code, k, std::size_t(k - 1) < dates.size() ? dates[k - 1] : Date{});
  }

  std::vector<occasion_row> rows() { return co.occasions(7, bath_code); }
};

// "ksor date far tbar tbft etbft kvaft terit afa tbsz jog", amounts in
// the fund's form.
inline std::string row_text(const occasion_row& r) {
  return std::to_string(r.ksor) + " " + r.kdat.to_text() + " " + r.far.to_file(2) + " " +
         r.tbar.to_file(2) + " " + r.tbft.to_file(2) + " " + r.etbft.to_file(2) + " " +
         r.kvaft.to_file(2) + " " + r.terit.to_file(2) + " [" + r.afa + "] [" + r.tbsz + "] " +
         std::to_string(r.jog);
}
inline std::vector<std::string> row_texts(const std::vector<occasion_row>& rows) {
  std::vector<std::string> out;
  for (const occasion_row& r : rows) out.push_back(row_text(r));
  return out;
}
// A row priced from the current set under title 1 on `d`, and an empty one.
inline std::string priced(int ksor, Date d) {
  return std::to_string(ksor) + " " + d.to_text() + " 1500.50 1200.00 1000.00 1000.00 0.00 500.50 [ 27] [ 50] 1";
}
inline std::string empty_row(int ksor) {
  return std::to_string(ksor) + "     .  .   0.00 0.00 0.00 0.00 0.00 0.00 [   ] [   ] 0";
}

// A line of `rows` rows: the dates priced and numbered first, in the
// order given, then empty rows.
inline std::vector<std::string> priced_then_empty(const std::vector<Date>& dates, int rows) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < dates.size(); ++i) out.push_back(priced(int(i) + 1, dates[i]));
  for (int k = int(dates.size()) + 1; k <= rows; ++k) out.push_back(empty_row(k));
  return out;
}

// The line of ten rows with four dates (2024.10.07 to 10) after the days
// 2024.10.14, 2024.10.04 and 2024.10.15 are recorded.
inline std::vector<std::string> ten_rows_after_three_days() {
  return priced_then_empty({ymd(2024, 10, 4), ymd(2024, 10, 7), ymd(2024, 10, 8), ymd(2024, 10, 9),
                            ymd(2024, 10, 10), ymd(2024, 10, 14), ymd(2024, 10, 15)},
                           10);
}

}  // namespace balnex::prescriptions::testing
