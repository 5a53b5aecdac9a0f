#include "prescriptions/occasions/summaz.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "prescriptions/pricing.h"
#include "prescriptions/rx_rows.h"

namespace balnex::prescriptions {
namespace {

// One row of the scratch copy: the date with everything priced on it.
struct occasion_copy {
  Date kdat;
  occasion_amounts a;  // afa and tbsz as stored, at full width
  int ksor = 0;
  bool date_readable = true;  // false: the field holds bytes that are no date
  friend bool operator==(const occasion_copy&, const occasion_copy&) = default;
};

// A date field that holds no real date counts as empty, as it reads.
Date date_of(store::tagged_table& forgdat, std::uint32_t recno) {
  return forgdat.record(recno).date("kdat").value_or(Date{});
}

occasion_copy read_copy(store::tagged_table& f, std::uint32_t recno) {
  const store::record_view r = f.record(recno);
  occasion_copy c;
  c.kdat = r.date("kdat").value_or(Date{});
  c.date_readable = r.date("kdat").has_value();
  c.ksor = stored_count(f, recno, "ksor");
  c.a = {stored_number(f, recno, "far"),   stored_number(f, recno, "tbar"),
         stored_number(f, recno, "tbft"),  stored_number(f, recno, "etbft"),
         stored_number(f, recno, "kvaft"), stored_number(f, recno, "terit"),
         r.text("afa"),                    r.text("tbsz"),
         stored_count(f, recno, "jog")};
  return c;
}

// Amounts of an undated row may be unreadable (they are cleared anyway).
std::optional<occasion_copy> try_read(store::tagged_table& f, std::uint32_t recno) {
  try {
    return read_copy(f, recno);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

// An undated row's values: no date, zero amounts, blank codes, title 0.
occasion_copy undated() {
  occasion_copy c;
  c.a.afa = c.a.tbsz = std::string(3, ' ');
  return c;
}

void write_copy(store::tagged_table& f, std::uint32_t recno, const occasion_copy& c) {
  f.replace_date(recno, "kdat", c.kdat);
  write_occasion_amounts(f, recno, c.a);
  put_number(f, recno, "ksor", c.ksor);
}

int sign_of(const rx_tables& t, const occasion_line& line) {
  return stored_count(t.forgtet, line.line, "menny") < 0 ? -1 : 1;
}

}  // namespace

void clear_occasion(store::tagged_table& forgdat, std::uint32_t recno) {
  const occasion_copy c = undated();
  forgdat.replace_date(recno, "kdat", c.kdat);
  write_occasion_amounts(forgdat, recno, c.a);
}

int summaz(const rx_tables& t, const occasion_line& line, occasion_values& v) {
  store::tagged_table& f = t.forgdat;
  const Decimal sign(sign_of(t, line));
  v.uressor = 0;
  v.tbertek = 0;
  v.forgdati.clear();

  // The scratch copy: the dated rows, sorted by date; equal dates keep
  // their row order.
  const std::vector<std::uint32_t> rows = rows_of(f, line.sorszam, line.cikk);
  std::vector<occasion_copy> sorted;
  for (std::uint32_t recno : rows)
    if (!date_of(f, recno).empty()) sorted.push_back(read_copy(f, recno));
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const occasion_copy& a, const occasion_copy& b) { return a.kdat < b.kdat; });

  Decimal ertek, tbtam, terit;
  int tmenny = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    occasion_copy want = i < sorted.size() ? sorted[i] : undated();
    want.ksor = int(i) + 1;
    // Rows that already hold what they should are not written again.
    const std::optional<occasion_copy> now = try_read(f, rows[i]);
    if (!now || !(*now == want)) write_copy(f, rows[i], want);
    if (want.kdat.empty()) {
      ++v.uressor;
      continue;
    }
    ertek += sign * want.a.far;
    tbtam += sign * want.a.tbft;
    terit += sign * want.a.terit;
    v.tbertek += sign * want.a.tbar;
    ++tmenny;
    v.forgdati.push_back(want.kdat);
    if (v.utsodat.empty() || v.utsodat < want.kdat) v.utsodat = want.kdat;
  }
  put_number(t.forgtet, line.line, "ertek", ertek);
  put_number(t.forgtet, line.line, "terit", terit);
  put_number(t.forgtet, line.line, "tbtam", tbtam);
  put_number(t.forgtet, line.line, "tmenny", tmenny);
  t.forgtet.replace_text(line.line, "afa", "");
  return v.uressor;
}

occasion_values count_without_writing(const rx_tables& t, const occasion_line& line) {
  occasion_values v;
  const Decimal sign(sign_of(t, line));
  for (std::uint32_t recno : rows_of(t.forgdat, line.sorszam, line.cikk)) {
    const Date d = date_of(t.forgdat, recno);
    if (d.empty()) {
      ++v.uressor;
      continue;
    }
    v.tbertek += sign * stored_number(t.forgdat, recno, "tbar");
    v.forgdati.push_back(d);
    if (v.utsodat.empty() || v.utsodat < d) v.utsodat = d;
  }
  return v;
}

}  // namespace balnex::prescriptions
