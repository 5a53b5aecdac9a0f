#include "prescriptions/search/search_value.h"

#include <optional>

#include "prescriptions/rx_rows.h"
#include "routines/date.h"
#include "routines/text_routines.h"

namespace balnex::prescriptions {
namespace {

// The number a text holds as VAL reads it; nullopt for one of more digits
// than a serial can have, which no serial can reach.
std::optional<int> typed_serial(std::string_view typed) {
  const std::string_view t = trim_both(typed);
  std::size_t digits = 0;
  while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
  std::string_view number = t.substr(0, digits);
  while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
  if (number.size() > 6) return std::nullopt;
  return serial_number(number);
}

Date typed_date(std::string_view typed) {
  return Date::parse_text(trim_both(typed)).value_or(Date{});
}

}  // namespace

std::string_view tag_of(search_order order) {
  switch (order) {
    case search_order::serial: return "sorszam";
    case search_order::date: return "datum";
    case search_order::identifier: return "orvos";
    case search_order::taj: return "taj";
  }
  return "sorszam";
}

bool seek_search_value(store::cursor& forg, search_order order, std::string_view typed) {
  switch (order) {
    case search_order::serial: {
      const std::optional<int> n = typed_serial(typed);
      if (!n) {
        // Past every serial: the end of the table.
        forg.go_bottom();
        forg.skip(1);
        return false;
      }
      return forg.seek_at_or_after(serial_text(*n));
    }
    case search_order::date:
      return forg.seek_at_or_after({store::key_value::date(typed_date(typed))});
    default: {
      const std::string text(trim_both(typed));
      return forg.seek_at_or_after(text);
    }
  }
}

}  // namespace balnex::prescriptions
