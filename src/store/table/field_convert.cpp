/*
 * Carries one field between tables by choosing a route from the target's type first and the
 * source's type second. Each route writes through the codec or write_number, and a pair without a
 * route returns with `out` untouched. That is why the caller must hand over a field already
 * holding its empty value.
 */
#include "store/table/field_convert.h"

#include <algorithm>

#include "store/table/field_codec.h"
#include "store/table/record_buffer.h"

namespace balnex::store {

namespace {

// Doubles ('B') are not among these, so they reach only the plain copy at the end.
bool is_number(char t) { return t == 'N' || t == 'F' || t == 'I' || t == 'Y'; }

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

void convert_field(const record_view& source, std::size_t sf, const table_layout& target,
                   std::size_t tf, std::span<char> out) {
  const field_slot& s = source.layout().fields[sf];
  const field_slot& t = target.fields[tf];
  // Memo pointers point into their own table's memo file.
  if (is_memo_field(s.def) || is_memo_field(t.def)) return;
  const char st = static_cast<char>(s.def.type);
  const char tt = static_cast<char>(t.def.type);
  const std::string_view raw = source.raw(sf);

  if (tt == 'C') {
    if (st == 'C') {
      if (source.layout().page == target.page)
        codec::put_raw(out, raw, ' ');
      else
        codec::put_text(out, to_utf8(raw, source.layout().page), target.page);
    } else if (st == 'N' || st == 'F' || st == 'D' || st == 'L') {
      codec::put_raw(out, trim(raw), ' ');
    } else if (st == 'I' || st == 'Y') {
      // Binary numbers have no text in the record, so it is built here, from 4 decimals for
      // currency and none for integers.
      if (auto n = source.number(sf)) codec::put_raw(out, n->to_file(st == 'Y' ? 4 : 0), ' ');
    }
    return;
  }
  if (is_number(tt)) {
    std::optional<Decimal> v;
    if (is_number(st))
      v = source.number(sf);
    else if (st == 'C')
      v = Decimal::parse(raw);
    else
      return;
    if (v)
      write_number(target, tf, out, *v);
    else if ((tt == 'N' || tt == 'F') && is_number(st))
      std::fill(out.begin(), out.end(), '*');  // an overflowed number stays one
    return;
  }
  if (tt == 'D') {
    if (st == 'D') {
      codec::put_raw(out, raw, ' ');
    } else if (st == 'C') {
      if (auto d = Date::parse_yyyymmdd(trim(raw)); d) codec::put_date(out, *d);
    }
    return;
  }
  if (tt == 'L') {
    std::optional<bool> v;
    if (st == 'L' || st == 'C') {
      auto text = trim(raw);
      // The first letter alone decides, so "Yes" is true and "No" is false.
      if (!text.empty()) v = codec::get_logical(text[0]);
    }
    if (v) out[0] = *v ? 'T' : 'F';
    return;
  }
  if (tt == st && t.def.width == s.def.width) codec::put_raw(out, raw, '\0');
}

}  // namespace balnex::store
