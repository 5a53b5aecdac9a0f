// key_builder: a tag's key layout, compiled once, that turns records and
// searched values into key bytes which compare with memcmp in the tag's
// ascending order (a descending tag is the same keys walked backwards).
//
// The table layer compiles one per tag when it opens a table (from the
// table's field slots, its code page and the tag_def) and calls
// record_key() on every write and search_key() on every seek.
//
// Layout. A key is a row of segments. Consecutive text parts (character
// fields and dates in date_text form) make one text segment: their texts
// are joined and collated as one text (key_collator), so sorszam + cikk
// orders like the text sorszam+cikk; blanks at the end of the joined text
// are dropped, as texts compare with trailing blanks ignored. Every other
// part (number, date, logical) is a segment of its own (key_codec). The
// segments' bytes follow each other; each is self-delimiting, so the order
// of the first segment decides first, then the next, as for a compound key.
//
// A key_builder is not changed by building keys (its scratch buffers are
// per thread, in key_collator), so one may serve several threads at once.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "routines/codepage.h"
#include "routines/date.h"
#include "routines/decimal.h"
#include "store/table/field_def.h"
#include "store/index/key_bytes.h"

namespace balnex::store {

// A searched value for one segment of a key. A text is not copied: it must
// outlive the search_key() call.
class key_value {
 public:
  enum class kind { text, number, date, logical };

  // UTF-8 text for a text segment: the joined text of its parts, or its
  // beginning ("KÁD", or just the sorszam of a sorszam + cikk key).
  static key_value text(std::string_view utf8) { return key_value(kind::text, utf8, {}, {}, false); }
  static key_value number(Decimal v) { return key_value(kind::number, {}, v, {}, false); }
  static key_value date(Date v) { return key_value(kind::date, {}, {}, v, false); }
  static key_value logical(bool v) { return key_value(kind::logical, {}, {}, {}, v); }

  kind type() const { return kind_; }
  std::string_view as_text() const { return text_; }
  Decimal as_number() const { return number_; }
  Date as_date() const { return date_; }
  bool as_logical() const { return logical_; }

 private:
  key_value(kind k, std::string_view t, Decimal n, Date d, bool l)
      : kind_(k), text_(t), number_(n), date_(d), logical_(l) {}
  kind kind_;
  std::string_view text_;
  Decimal number_;
  Date date_;
  bool logical_;
};

// Which end of the keys that begin with the searched values a search key
// stands for.
enum class key_bound {
  lower,  // at or below the first of them: seek "at or after" on an ascending tag
  upper,  // above the last of them: seek on a descending tag
};

class key_builder {
 public:
  // Throws std::invalid_argument when a part names no field of the table,
  // or a field whose type cannot be a key (memo, general, double,
  // datetime), or a date_text part on a field that is not a date.
  key_builder(std::span<const field_slot> fields, code_page page, const tag_def& tag);

  const tag_def& tag() const { return tag_; }
  // The shortest record (deletion flag included) the layout reads.
  std::size_t record_size() const { return record_size_; }

  // The key of a record: `record` starts with the deletion flag byte.
  // Throws std::invalid_argument when the record is shorter than
  // record_size().
  void record_key(std::span<const std::byte> record, key_bytes& out) const;
  void record_key(std::string_view record, key_bytes& out) const {
    record_key(std::as_bytes(std::span(record.data(), record.size())), out);
  }

  // The key for searched values, one per leading segment (fewer than the
  // segments make a partial key). With key_bound::lower the result is <=
  // every key that begins with the values, and equal to the key of a record
  // that holds exactly them (an exact seek); a text is matched as a
  // beginning at the collation's level, so compare the texts when a "begins
  // with" answer matters. Throws std::invalid_argument when a value's kind
  // does not fit its segment or there are more values than segments.
  void search_key(std::span<const key_value> values, key_bound bound, key_bytes& out) const;
  // The common case: one text for the leading text segment.
  void search_key(std::string_view utf8, key_bound bound, key_bytes& out) const;

  // Whether the record holds the searched values, which is what an exact
  // seek of a possibly partial key asks once the search key has led to an
  // entry: each value but the last equals its segment, and the last one,
  // when it is a text, begins its segment's text (trailing blanks ignored).
  // Texts compare as the collation does, so letter case does not count,
  // and "C" begins "Csaba" although their keys part at the first letter.
  // Throws as search_key does.
  bool record_matches(std::span<const std::byte> record, std::span<const key_value> values) const;
  bool record_matches(std::string_view record, std::span<const key_value> values) const {
    return record_matches(std::as_bytes(std::span(record.data(), record.size())), values);
  }

  // The upper end of the entries an exact seek of `values` must look at:
  // every record that record_matches has a key below it. It is the upper
  // search key, except that a last text ending in letters that can begin
  // a Hungarian letter of two or three (c d g l n s t z: "C" begins
  // "Csaba", whose key lies above the upper key of "C") is bounded by the
  // text without them. Returns false when nothing bounds the entries.
  bool match_limit(std::span<const key_value> values, key_bytes& out) const;

  std::size_t segment_count() const { return segments_.size(); }
  key_value::kind segment_kind(std::size_t i) const { return segments_[i].kind; }

 private:
  struct text_piece {
    std::size_t offset;
    std::size_t width;
    bool date_text;
  };
  struct segment {
    key_value::kind kind;
    field_type type = field_type::character;
    std::size_t offset = 0;
    std::size_t width = 0;
    std::vector<text_piece> pieces;  // text segments only
  };

  void text_segment_key(const segment& s, std::span<const std::byte> record, key_bytes& out) const;
  void field_segment_key(const segment& s, std::span<const std::byte> record, key_bytes& out) const;
  void search_text_key(std::string_view utf8, bool upper, key_bytes& out) const;
  void join_text(const segment& s, std::span<const std::byte> record, std::u16string& out) const;
  void search_text(std::string_view utf8, std::u16string& out) const;
  void check_values(std::span<const key_value> values) const;

  tag_def tag_;
  code_page page_;
  std::vector<segment> segments_;
  std::size_t record_size_ = 1;
};

}  // namespace balnex::store
