/*
 * Prices one occasion row: its service code finds the catalogue record, a calculation turns
 * prices, dates and title into amounts, and these are written back to the row. The calculation
 * touches no table, so its result depends on its arguments alone. The treatment date is read from
 * the row itself, so a new date must be stored before tbszamol is called.
 */
#include "prescriptions/pricing.h"

#include <stdexcept>
#include <vector>

#include "prescriptions/rx_rows.h"
#include "prescriptions/rx_tables.h"

namespace balnex::prescriptions {
namespace {

Decimal amount(const store::record_view& r, store::tagged_table& t, std::string_view field) {
  const std::optional<Decimal> v = r.number(field);
  if (!v)
    throw std::runtime_error("not a number: " + t.path().filename().string() + " record " +
                             std::to_string(r.recno()) + " field " + std::string(field));
  return *v;
}

// The prefix goes before the whole field name, so the 90% amount is read from r90ft in the current
// set and from rr90ft in the previous one.
price_set set_of(const store::record_view& r, store::tagged_table& t, bool previous) {
  const std::string p = previous ? "r" : "";
  return {amount(r, t, p + "far"),   amount(r, t, p + "tbar"), amount(r, t, p + "tbft"),
          amount(r, t, p + "r90ft"), r.text(p + "afa"),        r.text(p + "tbsz")};
}

Decimal lesser(Decimal a, Decimal b) { return a < b ? a : b; }

}  // namespace

Date current_prices_from() { return *Date::from_ymd(2012, 7, 1); }
Date public_care_fund_from() { return *Date::from_ymd(2006, 7, 1); }

std::optional<service_prices> find_service_prices(store::tagged_table& cikkek,
                                                  std::string_view cikk) {
  const std::vector<std::uint32_t> found = exact_matches(cikkek, service_code_tag, "cikk", cikk);
  if (found.empty()) return std::nullopt;
  // When several records carry the same code, the first in tag order gives the prices.
  const store::record_view r = cikkek.record(found.front());
  return service_prices{set_of(r, cikkek, false), set_of(r, cikkek, true), permissions_of(r)};
}

const price_set& price_set_for(const service_prices& s, Date kdat) {
  // An empty date is earlier than every date, as its text "    .  .  "
  // sorts before "2012.07.01".
  return kdat < current_prices_from() ? s.previous : s.current;
}

occasion_amounts price_occasion(const service_prices& s, Date kdat, int jog, Date bdat) {
  const price_set& set = price_set_for(s, kdat);
  const Decimal P = set.far, T = set.tbar, S = set.tbft;
  // These starting values are already the result for a plain title. The branches below change only
  // tbft and kvaft, so etbft keeps S even when the support drops to 0.
  occasion_amounts a{P, T, S, S, 0, 0, set.afa, set.tbsz, jog};
  if (!admitted(jog, s.permitted)) {
    a.tbft = 0;
  } else if (jog == 2) {
    a.tbft = P;
    a.kvaft = P - S;
  } else if (jog == 3) {
    // With P 1000, T 900 and S 700, an early redemption gives tbft 1000, kvaft 300 and terit 0; a
    // later one gives tbft 900, kvaft 200 and terit 100.
    const Decimal base = bdat < public_care_fund_from() ? P : T;
    a.tbft = base;
    a.kvaft = base - S;
  } else if (jog == 4 || jog == 5) {
    a.tbft = lesser(P, T);
  } else if (jog == 6) {
    a.tbft = set.r90ft;
  }
  // Comes after the branches because the patient pays what the final support leaves.
  a.terit = a.far - a.tbft;
  return a;
}

void write_occasion_amounts(store::tagged_table& forgdat, std::uint32_t recno,
                            const occasion_amounts& a) {
  put_number(forgdat, recno, "far", a.far);
  put_number(forgdat, recno, "tbar", a.tbar);
  put_number(forgdat, recno, "tbft", a.tbft);
  put_number(forgdat, recno, "etbft", a.etbft);
  put_number(forgdat, recno, "kvaft", a.kvaft);
  put_number(forgdat, recno, "terit", a.terit);
  forgdat.replace_text(recno, "afa", a.afa);
  forgdat.replace_text(recno, "tbsz", a.tbsz);
  put_number(forgdat, recno, "jog", a.jog);
}

bool tbszamol(store::tagged_table& forgdat, std::uint32_t recno, store::tagged_table& cikkek,
              int jog, Date bdat) {
  // An unreadable catalogue price throws here, before the first write, so the row keeps its
  // amounts.
  const std::optional<service_prices> s =
      find_service_prices(cikkek, text_of(forgdat, recno, "cikk"));
  if (!s) return false;
  const Date kdat = forgdat.record(recno).date("kdat").value_or(Date{});
  write_occasion_amounts(forgdat, recno, price_occasion(*s, kdat, jog, bdat));
  return true;
}

}  // namespace balnex::prescriptions
