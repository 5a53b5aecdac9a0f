/*
 * Reads and writes single fields strictly, and finds rows by key. Both searches seek the first
 * candidate in a tag, walk on while it still fits and collect record numbers. The caller therefore
 * gets a finished list and can write to the rows without a search still running over them.
 */
#include "prescriptions/rx_rows.h"

#include <algorithm>
#include <stdexcept>

#include "routines/text_routines.h"
#include "store/index/key_builder.h"

namespace balnex::prescriptions {
namespace {

std::string where(store::tagged_table& t, std::uint32_t recno, std::string_view field) {
  return t.path().filename().string() + " record " + std::to_string(recno) + " field " +
         std::string(field);
}

}  // namespace

std::string serial_text(int n) {
  std::string digits = std::to_string(n);
  // The sign needs its own test, since -42 is only three characters long and would pass the width
  // check.
  if (n < 0 || digits.size() > 6)
    throw std::overflow_error("serial number " + digits + " does not fit six characters");
  return std::string(6 - digits.size(), ' ') + digits;
}

int serial_number(std::string_view sorszam) {
  int n = 0;
  for (char c : trim_both(sorszam)) {
    if (c < '0' || c > '9') break;
    // Tested before multiplying: n is at most 99,999,999 here, so the next step gives at most
    // 999,999,999, which fits an int. Further digits are ignored.
    if (n > 99'999'999) break;  // more digits than a serial can hold
    n = n * 10 + (c - '0');
  }
  return n;
}

Decimal stored_number(store::tagged_table& t, std::uint32_t recno, std::string_view field) {
  const std::optional<Decimal> v = t.record(recno).number(field);
  if (!v) throw std::runtime_error("not a number: " + where(t, recno, field));
  return *v;
}

int stored_count(store::tagged_table& t, std::uint32_t recno, std::string_view field) {
  return int(stored_number(t, recno, field).round_to_integer());
}

void put_number(store::tagged_table& t, std::uint32_t recno, std::string_view field,
                Decimal value) {
  if (!t.replace_number(recno, field, value))
    throw std::runtime_error("the value " + value.to_file(2) + " does not fit " +
                             where(t, recno, field));
}

std::vector<std::uint32_t> rows_of(store::tagged_table& t, std::string_view sorszam) {
  return exact_matches(t, "sorszam", "sorszam", sorszam);
}

std::vector<std::uint32_t> rows_of(store::tagged_table& t, std::string_view sorszam,
                                   std::string_view cikk) {
  std::vector<std::uint32_t> rows;
  // Only trailing blanks go. The leading ones belong to the stored serial, so "    42" and "42"
  // are different keys.
  const std::string_view serial = trim_right(sorszam);
  const std::string_view code = trim_right(cikk);
  // A blank serial gives no rows, while a blank code is searched for as blanks.
  if (serial.empty()) return rows;
  store::cursor c(t);
  c.set_order("sorcikk");
  const std::size_t serial_field = t.field_index("sorszam");
  const std::size_t code_field = t.field_index("cikk");
  // The tag's two text parts are one key segment: the serial at its full
  // width followed by the code, padded too, so that a longer code that
  // begins with this one is not taken for it.
  std::string full_serial(serial), full_code(code);
  // The maximum keeps an overlong value whole. Cutting it to the field width could turn it into
  // the key of another line.
  full_serial.resize(std::max<std::size_t>(serial.size(), t.fields()[serial_field].def.width), ' ');
  full_code.resize(std::max<std::size_t>(code.size(), t.fields()[code_field].def.width), ' ');
  for (bool on = c.seek(full_serial + full_code); on && !c.eof(); on = c.skip()) {
    const store::record_view r = c.record();
    // The fields themselves are compared, and the first row that differs in either ends the walk,
    // because rows with equal keys stand together in the tag.
    if (trim_right(r.raw(serial_field)) != serial || trim_right(r.raw(code_field)) != code) break;
    rows.push_back(r.recno());
  }
  return rows;
}

std::vector<std::uint32_t> exact_matches(store::tagged_table& t, std::string_view tag,
                                         std::string_view field, std::string_view value) {
  std::vector<std::uint32_t> rows;
  const std::string wanted(trim_right(value));
  // A value of nothing but blanks counts as empty, although leading blanks matter in the
  // comparison below.
  if (trim_both(wanted).empty()) return rows;
  store::cursor c(t);
  c.set_order(tag);
  const store::key_builder& keys = t.key_of(*t.find_tag(tag));
  const store::key_value sought[] = {store::key_value::text(wanted)};
  const std::size_t f = t.field_index(field);
  for (bool on = c.seek(sought); on && !c.eof(); on = c.skip()) {
    const store::record_view r = c.record();
    if (!keys.record_matches(r.bytes(), sought)) break;
    // A differing key ends the walk, but a differing text only skips the row: in a search for
    // "AB1", a row "ab1" under the same key is passed over and the walk goes on.
    if (r.text_trimmed(f) == wanted) rows.push_back(r.recno());
  }
  return rows;
}

std::string raw_text(store::tagged_table& t, std::uint32_t recno, std::string_view field) {
  // The copy owns its characters, so the answer does not depend on the record view, which is gone
  // after this statement.
  return std::string(t.record(recno).raw(field));
}

std::string text_of(store::tagged_table& t, std::uint32_t recno, std::string_view field) {
  return t.record(recno).text_trimmed(field);
}

}  // namespace balnex::prescriptions
