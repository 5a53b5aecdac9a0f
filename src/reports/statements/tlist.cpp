/*
 * Reads the occasions once, adds them up per day and service in a hash map, sorts the groups and
 * then folds them into the sheet's rows. collect_tlist filters on the stored bytes first and
 * parses only what is left. build_tkimutat_lista relies on the sorted order, since it closes a day
 * or a month when the next group differs.
 */
#include "reports/statements/tlist.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "reports/statements/net_support.h"
#include "reports/unreadable_field.h"
#include "routines/codepage.h"
#include "routines/text_routines.h"

namespace balnex::reports {

namespace {

constexpr std::size_t code_width = 9;  // forgdat.cikk

// A group's key: the day as yyyymmdd and the code's bytes.
struct group_key {
  std::int32_t day;
  std::array<char, code_width> code;
  friend bool operator==(const group_key&, const group_key&) = default;
};

struct group_key_hash {
  std::size_t operator()(const group_key& k) const {
    std::uint64_t h = static_cast<std::uint64_t>(k.day) * 0x9E3779B97F4A7C15ULL;
    for (char c : k.code) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    return static_cast<std::size_t>(h);
  }
};

struct group_sum {
  std::int64_t count = 0;
  Decimal terit;
};

// yyyymmdd of eight digits as a number; -1 for anything else.
std::int32_t day_number(std::string_view yyyymmdd) {
  std::int32_t n = 0;
  for (char c : yyyymmdd) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The field's bytes padded with blanks to its width, as the table stores
// the chosen code.
std::string stored_code(std::string_view cikk, code_page page) {
  std::string bytes = from_utf8(cikk, page);
  // A code "123" gets six blanks to match the stored field; a longer one is never cut, so it
  // cannot match another code by its first nine bytes.
  bytes.resize(std::max(bytes.size(), code_width), ' ');
  return bytes;
}

}  // namespace

std::vector<tlist_group> collect_tlist(store::tagged_table& forgdat, const tkimutat_request& r) {
  const std::size_t cikk = forgdat.field_index("cikk");
  const std::size_t kdat = forgdat.field_index("kdat");
  const std::size_t tbft = forgdat.field_index("tbft");
  const std::size_t afa = forgdat.field_index("afa");
  const code_page page = forgdat.page();
  // Dates compare as their stored digits; blanks (no date) sort before
  // every digit and so fall below any range.
  const std::string from = r.from.empty() ? std::string() : r.from.to_yyyymmdd();
  const std::string to = r.to.to_yyyymmdd();
  const std::string chosen = r.cikk.empty() ? std::string() : stored_code(r.cikk, page);

  std::unordered_map<group_key, group_sum, group_key_hash> sums;
  const std::uint32_t records = forgdat.record_count_with_deleted();
  for (std::uint32_t recno = 1; recno <= records; ++recno) {
    const store::record_view rec = forgdat.record(recno);
    if (rec.deleted()) continue;
    const std::string_view day = rec.raw(kdat);
    // The blank test is needed when from is empty: nothing sorts below an empty string, so a blank
    // day would otherwise pass.
    if (day == std::string_view("        ") || day < from || day > to) continue;
    const std::string_view code = rec.raw(cikk);
    if (!chosen.empty() && code != chosen) continue;
    // Reached only by records inside the range and of the chosen service, so an unreadable value
    // in the others does not stop the statement.
    const std::optional<Date> date = Date::parse_yyyymmdd(day);
    if (!date) unreadable_field(forgdat, recno, "kdat");
    if (date->empty()) continue;  // eight zeros: no date either
    // The code array starts as zeros and at most nine bytes are copied into it, so equal codes
    // give equal keys.
    group_key key{day_number(day), {}};
    std::memcpy(key.code.data(), code.data(), std::min(code.size(), code_width));
    const std::optional<Decimal> support = rec.number(tbft);
    if (!support) unreadable_field(forgdat, recno, "tbft");
    group_sum& sum = sums[key];
    ++sum.count;
    // Each amount is rounded before it is added: three of 100 at 5 % give 3 × 95.24 = 285.72, not
    // 285.71.
    sum.terit += net_support(*support, rec.raw(afa));
  }

  std::vector<tlist_group> groups;
  groups.reserve(sums.size());
  // The map yields its groups in no set order; the sort below is what build_tkimutat_lista depends
  // on.
  for (const auto& [key, sum] : sums) {
    const std::string code(key.code.data(), code_width);
    groups.push_back({*Date::parse_yyyymmdd(std::to_string(key.day)),
                      std::string(trim_right(to_utf8(code, page))), sum.count, sum.terit});
  }
  // The date's text orders as the date; codes are digits.
  std::sort(groups.begin(), groups.end(), [](const tlist_group& a, const tlist_group& b) {
    return a.kdat != b.kdat ? a.kdat < b.kdat : a.cikk < b.cikk;
  });
  return groups;
}

// Two services on one day with counts 3 and 2, and no other groups, give KC 3, KC 2, KN 5, an
// empty row, KH 5, an empty row and KS 5.
std::vector<tkimutat_row> build_tkimutat_lista(
    const std::vector<tlist_group>& groups,
    const std::function<std::string(const std::string& cikk)>& name_of) {
  std::vector<tkimutat_row> lista;
  std::int64_t day_count = 0, month_count = 0, all_count = 0;
  Decimal day_sum, month_sum, all_sum;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const tlist_group& g = groups[i];
    const std::string day = g.kdat.to_text();
    const std::string month = day.substr(0, 7);  // year.month
    lista.push_back({"KC", day, g.cikk, name_of(g.cikk), g.count, g.terit});
    day_count += g.count;
    month_count += g.count;
    all_count += g.count;
    day_sum += g.terit;
    month_sum += g.terit;
    all_sum += g.terit;
    const bool last = i + 1 == groups.size();
    // last is tested first, so groups[i + 1] is not read past the end.
    if (last || groups[i + 1].kdat != g.kdat) {
      lista.push_back({"KN", day, "", "", day_count, day_sum});
      lista.push_back({});
      day_count = 0;
      day_sum = Decimal();
    }
    // A new month is also a new day, so the KN row is already out: between 2024.10.31 and
    // 2024.11.02 come KN, an empty row, KH and an empty row.
    if (last || groups[i + 1].kdat.to_text().substr(0, 7) != month) {
      lista.push_back({"KH", month, "", "", month_count, month_sum});
      lista.push_back({});
      month_count = 0;
      month_sum = Decimal();
    }
    if (last) lista.push_back({"KS", "", "", "", all_count, all_sum});
  }
  return lista;
}

}  // namespace balnex::reports
