/*
 * Compiles a tag into segments and uses them to build and compare key bytes. The constructor
 * resolves each part to a field slot; after that the layout stays fixed. record_key and search_key
 * go through the segments in order and append to one output, using matching encodings so that
 * stored and searched keys can be compared. Texts on both sides pass through the same code-page
 * table and the thread's collator. For an exact seek, match_limit gives the end of the range to
 * scan and record_matches decides on each record.
 */
#include "store/index/key_builder.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "routines/utf8.h"
#include "store/index/key_codec.h"
#include "store/index/key_collator.h"

namespace balnex::store {
namespace {

using char_table = std::array<char16_t, 256>;

// Each byte of the code page as one UTF-16 unit (both code pages lie in
// the basic plane), taken from the program's own code-page tables.
char_table make_table(code_page page) {
  char_table t{};
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    std::string utf8 = to_utf8(one, page);
    // A byte that converts to nothing becomes a question mark, so each byte yields exactly one
    // unit and field widths are preserved.
    t[static_cast<std::size_t>(b)] =
        utf8.empty() ? u'?' : static_cast<char16_t>(utf8_decode_at(utf8, 0).code_point);
  }
  return t;
}

// Both tables are built on the first call, whichever page is asked for; the language makes that
// initialization safe between threads. A page other than cp852 gets the cp1250 table.
const char_table& table_for(code_page page) {
  static const char_table cp1250 = make_table(code_page::cp1250);
  static const char_table cp852 = make_table(code_page::cp852);
  return page == code_page::cp852 ? cp852 : cp1250;
}

bool same_name(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// A view into the record without a bounds check: callers must have compared the record's size with
// record_size_ first.
std::string_view field_text(std::span<const std::byte> record, std::size_t offset, std::size_t width) {
  return {reinterpret_cast<const char*>(record.data()) + offset, width};
}

// "20240305" becomes "2024.03.05". An empty or malformed date gives the same ten characters with
// blanks for digits, so the parts joined after it keep their position.
void append_date_text(std::string_view yyyymmdd, std::u16string& text) {
  bool digits = yyyymmdd.size() == 8;
  for (char c : yyyymmdd) digits = digits && c >= '0' && c <= '9';
  if (!digits || yyyymmdd == "00000000") {
    text.append(u"    .  .  ");
    return;
  }
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == 4 || i == 6) text.push_back(u'.');
    text.push_back(static_cast<char16_t>(yyyymmdd[i]));
  }
}

void drop_trailing_blanks(std::u16string& text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == u' ') --n;
  text.resize(n);
}

// Reads little-endian and extends the sign: the bytes FE FF FF FF give 0xFFFFFFFE, bit 31 is set,
// the upper 32 bits are filled and the result is -2. Eight bytes skip that step, since a shift by
// 64 is undefined.
std::int64_t read_le(std::string_view bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
  if (bytes.size() < 8 && (v >> (bytes.size() * 8 - 1)) & 1) v |= ~std::uint64_t{0} << (bytes.size() * 8);
  return static_cast<std::int64_t>(v);
}

// Encodes a non-text value; callers send texts to search_text_key instead.
void encode_value(const key_value& v, key_bytes& out) {
  switch (v.type()) {
    case key_value::kind::number:
      return encode_number(v.as_number(), out);
    case key_value::kind::date:
      return encode_date(v.as_date(), out);
    case key_value::kind::logical:
      return encode_logical(v.as_logical(), out);
    case key_value::kind::text:
      break;
  }
  throw std::logic_error("encode_value: a text has no field encoding");
}

}  // namespace

key_builder::key_builder(std::span<const field_slot> fields, code_page page, const tag_def& tag)
    : tag_(tag), page_(page) {
  if (tag.parts.empty()) throw std::invalid_argument("tag " + tag.name + " has no key parts");
  for (const key_part& part : tag.parts) {
    const field_slot* slot = nullptr;
    for (const field_slot& f : fields)
      if (same_name(f.def.name, part.field)) slot = &f;
    if (slot == nullptr)
      throw std::invalid_argument("tag " + tag.name + ": no field " + part.field);
    // Offset 0 is the deletion flag, so fields start at 1. The test also keeps negative numbers
    // out of the unsigned conversions below.
    if (slot->offset < 1 || slot->def.width < 1)
      throw std::invalid_argument("tag " + tag.name + ": bad slot for field " + part.field);
    auto offset = static_cast<std::size_t>(slot->offset);
    auto width = static_cast<std::size_t>(slot->def.width);
    field_type type = slot->def.type;
    // Keeps the farthest field end: a field at offset 11 with width 8 asks for records of at least
    // 19 bytes.
    record_size_ = std::max(record_size_, offset + width);

    bool text_like = type == field_type::character || part.form == key_form::date_text;
    if (part.form == key_form::date_text && type != field_type::date)
      throw std::invalid_argument("tag " + tag.name + ": date_text on field " + part.field);
    if (text_like) {
      // A text part joins the segment before it only if that one is text. Character, character,
      // numeric, character thus gives three segments: text, number, text.
      if (segments_.empty() || segments_.back().kind != key_value::kind::text)
        segments_.push_back({key_value::kind::text, field_type::character, 0, 0, {}});
      segments_.back().pieces.push_back({offset, width, part.form == key_form::date_text});
      continue;
    }
    key_value::kind kind;
    switch (type) {
      case field_type::numeric:
      case field_type::floating:
        kind = key_value::kind::number;
        break;
      case field_type::integer:
      case field_type::currency:
        // read_le later relies on these widths to find the sign bit.
        if (width != (type == field_type::integer ? 4u : 8u))
          throw std::invalid_argument("tag " + tag.name + ": odd width of field " + part.field);
        kind = key_value::kind::number;
        break;
      case field_type::date:
        kind = key_value::kind::date;
        break;
      case field_type::logical:
        kind = key_value::kind::logical;
        break;
      default:
        throw std::invalid_argument("tag " + tag.name + ": field " + part.field +
                                    " cannot be part of a key");
    }
    segments_.push_back({kind, type, offset, width, {}});
  }
}

// Pieces are joined at full field width, so inner padding counts: "AB" in a field of 4 followed by
// "12" gives "AB  12". Only blanks at the very end go.
void key_builder::join_text(const segment& s, std::span<const std::byte> record,
                            std::u16string& out) const {
  const char_table& table = table_for(page_);
  out.clear();
  for (const text_piece& p : s.pieces) {
    std::string_view bytes = field_text(record, p.offset, p.width);
    if (p.date_text) {
      append_date_text(bytes, out);
    } else {
      for (char c : bytes) out.push_back(table[static_cast<unsigned char>(c)]);
    }
  }
  drop_trailing_blanks(out);
}

void key_builder::text_segment_key(const segment& s, std::span<const std::byte> record,
                                   key_bytes& out) const {
  key_collator& collator = key_collator::for_this_thread();
  // The buffer belongs to the thread's collator and is shared with search_text_key, so its text
  // holds only until the next use on this thread.
  std::u16string& text = collator.text_buffer();
  join_text(s, record, text);
  collator.append_sort_key(text, out);
}

void key_builder::field_segment_key(const segment& s, std::span<const std::byte> record,
                                    key_bytes& out) const {
  std::string_view bytes = field_text(record, s.offset, s.width);
  switch (s.type) {
    case field_type::integer:
      return encode_integer(read_le(bytes), out);
    case field_type::currency:
      return encode_scaled(read_le(bytes), 4, out);
    case field_type::date:
      return encode_date_field(bytes, out);
    case field_type::logical:
      return encode_logical_field(bytes[0], out);
    // Numeric and floating fields arrive here, stored as digits in text; the constructor admits no
    // other type.
    default:
      return encode_number_text(bytes, out);
  }
}

void key_builder::record_key(std::span<const std::byte> record, key_bytes& out) const {
  // This one check covers the field reads of all segments below.
  if (record.size() < record_size_)
    throw std::invalid_argument("key of tag " + tag_.name + ": record of " +
                                std::to_string(record.size()) + " bytes, needs " +
                                std::to_string(record_size_));
  // Cleared once here; the segment functions only append.
  out.clear();
  for (const segment& s : segments_) {
    if (s.kind == key_value::kind::text)
      text_segment_key(s, record, out);
    else
      field_segment_key(s, record, out);
  }
}

void key_builder::search_text(std::string_view utf8, std::u16string& out) const {
  // Through the table's code page and back, so a character the table
  // cannot hold is searched as what the table stores for it.
  std::string bytes = from_utf8(utf8, page_);
  const char_table& table = table_for(page_);
  out.clear();
  for (char c : bytes) out.push_back(table[static_cast<unsigned char>(c)]);
  // Matches join_text, so a search for "AB  " gives the same text as "AB".
  drop_trailing_blanks(out);
}

void key_builder::search_text_key(std::string_view utf8, bool upper, key_bytes& out) const {
  key_collator& collator = key_collator::for_this_thread();
  std::u16string& text = collator.text_buffer();
  search_text(utf8, text);
  if (upper) {
    // The upper end uses the primary part alone, closed by 0xFF, so that differences below the
    // primary level and following letters do not lift a matching key over it.
    collator.append_primary(text, out);
    out.push_back(std::uint8_t{0xFF});
  } else {
    collator.append_sort_key(text, out);
  }
}

// Accepts fewer values than segments, even none. Callers index segments_ by value position and
// depend on this check.
void key_builder::check_values(std::span<const key_value> values) const {
  if (values.size() > segments_.size())
    throw std::invalid_argument("search on tag " + tag_.name + ": " +
                                std::to_string(values.size()) + " values for " +
                                std::to_string(segments_.size()) + " key segments");
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i].type() != segments_[i].kind)
      throw std::invalid_argument("search on tag " + tag_.name + ": value " +
                                  std::to_string(i + 1) + " does not fit its key segment");
}

void key_builder::search_key(std::span<const key_value> values, key_bound bound,
                             key_bytes& out) const {
  check_values(values);
  out.clear();
  bool upper = bound == key_bound::upper;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const key_value& v = values[i];
    // Only the last value may be a beginning; a text before it is encoded in full even for an
    // upper bound.
    bool last = i + 1 == values.size();
    if (v.type() == key_value::kind::text) {
      search_text_key(v.as_text(), upper && last, out);
      // search_text_key has already added the closing 0xFF.
      if (upper && last) return;
    } else {
      encode_value(v, out);
    }
  }
  // Closes a key whose last value is not a text. With no values, upper is the single byte 0xFF and
  // lower is an empty key.
  if (upper) out.push_back(std::uint8_t{0xFF});
}

bool key_builder::match_limit(std::span<const key_value> values, key_bytes& out) const {
  check_values(values);
  if (values.empty()) return false;
  std::vector<key_value> bounded(values.begin(), values.end());
  // Holds the shortened text for the key_value below, which keeps only a view; it must live and
  // stay unchanged until search_key returns.
  std::string text;
  if (bounded.back().type() == key_value::kind::text) {
    text = bounded.back().as_text();
    // The letters that a following letter can join into one (cs, dz, dzs,
    // gy, ly, ny, sz, ty, zs).
    auto joins_next = [](char c) {
      return std::string_view("cdglnstzCDGLNSTZ").find(c) != std::string_view::npos;
    };
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Tells a text that was blank from the start, which stays as an empty text, from one used up
    // by the loop below. "Ács" is cut to "Á", while "cs" is cut to nothing.
    const std::size_t kept = text.size();
    while (!text.empty() && joins_next(text.back())) text.pop_back();
    if (text.empty() && kept > 0) {
      // Without the last value, the values before it set the bound. The new last one is not a
      // text, because adjacent text parts share one segment; with none left there is no bound.
      bounded.pop_back();
      if (bounded.empty()) return false;
    } else {
      bounded.back() = key_value::text(text);
    }
  }
  search_key(bounded, key_bound::upper, out);
  return true;
}

bool key_builder::record_matches(std::span<const std::byte> record,
                                 std::span<const key_value> values) const {
  check_values(values);
  if (record.size() < record_size_)
    throw std::invalid_argument("match on tag " + tag_.name + ": record too short");
  key_collator& collator = key_collator::for_this_thread();
  // Two texts are needed at once, so they live here instead of in the collator's single buffer.
  std::u16string stored, wanted;
  key_bytes a, b;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const segment& s = segments_[i];
    a.clear();
    b.clear();
    if (s.kind == key_value::kind::text) {
      join_text(s, record, stored);
      search_text(values[i].as_text(), wanted);
      if (i + 1 == values.size()) {
        // The stored text has lost its trailing blanks, so a longer searched text cannot be its
        // beginning.
        if (wanted.size() > stored.size()) return false;
        // Cutting the text before collating is what lets "C" match "Csaba": both sides are then
        // the key of "C".
        stored.resize(wanted.size());
      }
      collator.append_sort_key(stored, a);
      collator.append_sort_key(wanted, b);
    } else {
      field_segment_key(s, record, a);
      encode_value(values[i], b);
    }
    if (!(a == b)) return false;
  }
  return true;
}

void key_builder::search_key(std::string_view utf8, key_bound bound, key_bytes& out) const {
  // The value and the one-element span over it live until the call returns, which is as long as
  // search_key needs them.
  key_value v = key_value::text(utf8);
  search_key(std::span(&v, 1), bound, out);
}

}  // namespace balnex::store
