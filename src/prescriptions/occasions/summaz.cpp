#include "prescriptions/occasions/summaz.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "prescriptions/rx_rows.h"

namespace balnex::prescriptions {
namespace {

// One row of the scratch copy: the date with everything priced on it.
struct occasion_copy {
  Date kdat;
  Decimal far, tbar, tbft, kvaft, etbft, terit;
  std::string afa, tbsz;  // as stored
  int jog = 0;
  int ksor = 0;
  bool date_readable = true;  // false: the field holds bytes that are no date
  friend bool operator==(const occasion_copy&, const occasion_copy&) = default;
};

// A date field that holds no real date counts as empty, as it reads.
Date date_of(store::tagged_table& forgdat, std::uint32_t recno) {
  return forgdat.record(recno).date("kdat").value_or(Date{});
}

occasion_copy read_copy(store::tagged_table& f, std::uint32_t recno) {
  occasion_copy c;
  c.kdat = date_of(f, recno);
  c.date_readable = f.record(recno).date("kdat").has_value();
  c.ksor = stored_count(f, recno, "ksor");
  c.far = stored_number(f, recno, "far");
  c.tbar = stored_number(f, recno, "tbar");
  c.tbft = stored_number(f, recno, "tbft");
  c.kvaft = stored_number(f, recno, "kvaft");
  c.etbft = stored_number(f, recno, "etbft");
  c.terit = stored_number(f, recno, "terit");
  c.afa = raw_text(f, recno, "afa");
  c.tbsz = raw_text(f, recno, "tbsz");
  c.jog = stored_count(f, recno, "jog");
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

void write_copy(store::tagged_table& f, std::uint32_t recno, const occasion_copy& c) {
  f.replace_date(recno, "kdat", c.kdat);
  put_number(f, recno, "far", c.far);
  put_number(f, recno, "tbar", c.tbar);
  put_number(f, recno, "tbft", c.tbft);
  put_number(f, recno, "kvaft", c.kvaft);
  put_number(f, recno, "etbft", c.etbft);
  put_number(f, recno, "terit", c.terit);
  f.replace_raw(recno, "afa", c.afa);
  f.replace_raw(recno, "tbsz", c.tbsz);
  put_number(f, recno, "jog", c.jog);
  put_number(f, recno, "ksor", c.ksor);
}

int sign_of(const rx_tables& t, const occasion_line& line) {
  return stored_count(t.forgtet, line.line, "menny") < 0 ? -1 : 1;
}

}  // namespace

void clear_occasion(store::tagged_table& forgdat, std::uint32_t recno) {
  forgdat.replace_date(recno, "kdat", Date{});
  for (const char* amount : {"far", "tbar", "terit", "tbft", "kvaft", "etbft"})
    put_number(forgdat, recno, amount, 0);
  forgdat.replace_text(recno, "afa", "");
  forgdat.replace_text(recno, "tbsz", "");
  put_number(forgdat, recno, "jog", 0);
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
    occasion_copy want;
    if (i < sorted.size()) {
      want = sorted[i];
    } else {
      want.afa = std::string(3, ' ');
      want.tbsz = std::string(3, ' ');
    }
    want.ksor = int(i) + 1;
    // Rows that already hold what they should are not written again.
    const std::optional<occasion_copy> now = try_read(f, rows[i]);
    if (!now || !(*now == want)) write_copy(f, rows[i], want);
    if (want.kdat.empty()) {
      ++v.uressor;
      continue;
    }
    ertek += sign * want.far;
    tbtam += sign * want.tbft;
    terit += sign * want.terit;
    v.tbertek += sign * want.tbar;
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
