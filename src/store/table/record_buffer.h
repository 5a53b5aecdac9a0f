// Writing field values: the checked writers shared by record_buffer and the
// table's in-place replace, and record_buffer itself, a record built in
// memory before it is appended (one pager write per record instead of one
// per field).
//
// A writer takes the field's bytes (exactly its width) and throws
// store_error when the field's type cannot take the value (a date into an
// N field). Text is converted to the table's code page and cut or padded
// with blanks; a number that does not fit gives asterisks, as dBASE does.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "routines/date.h"
#include "routines/decimal.h"
#include "store/table/record_view.h"
#include "store/table/table_format.h"

namespace balnex::store {

// C.
void write_text(const table_layout& l, std::size_t field, std::span<char> out,
                std::string_view utf8);
// Any type; bytes in the table's code page, cut or padded with the type's
// empty byte (blank, or zero for binary types).
void write_raw(const table_layout& l, std::size_t field, std::span<char> out,
               std::string_view bytes);
// N, F, I, Y. Returns false when the value did not fit (N/F: asterisks
// written). I and Y throw when the value is beyond their range.
bool write_number(const table_layout& l, std::size_t field, std::span<char> out, Decimal value);
// D.
void write_date(const table_layout& l, std::size_t field, std::span<char> out, Date value);
// L: 'T' or 'F'.
void write_logical(const table_layout& l, std::size_t field, std::span<char> out, bool value);
// I, and N/F as a number.
void write_integer(const table_layout& l, std::size_t field, std::span<char> out,
                   std::int32_t value);

class record_buffer {
 public:
  // An active record with every field empty. The layout must outlive it.
  explicit record_buffer(const table_layout& layout)
      : layout_(&layout), data_(layout.blank_record) {}

  record_view view() const { return {*layout_, data_.data(), 0}; }
  std::string_view bytes() const { return {data_.data(), data_.size()}; }
  void clear() { data_ = layout_->blank_record; }
  void set_deleted(bool deleted) { data_[0] = deleted ? dbf::deleted_mark : dbf::active_mark; }
  // Every field at once: `fields` is the record after its deletion flag,
  // in the table's code page. Throws store_error when its length differs.
  void set_all_fields(std::string_view fields);

  void set_text(std::size_t f, std::string_view utf8) { write_text(*layout_, f, span(f), utf8); }
  void set_raw(std::size_t f, std::string_view bytes) { write_raw(*layout_, f, span(f), bytes); }
  bool set_number(std::size_t f, Decimal v) { return write_number(*layout_, f, span(f), v); }
  void set_date(std::size_t f, Date v) { write_date(*layout_, f, span(f), v); }
  void set_logical(std::size_t f, bool v) { write_logical(*layout_, f, span(f), v); }
  void set_integer(std::size_t f, std::int32_t v) { write_integer(*layout_, f, span(f), v); }

  void set_text(std::string_view name, std::string_view utf8) { set_text(index(name), utf8); }
  void set_raw(std::string_view name, std::string_view bytes) { set_raw(index(name), bytes); }
  bool set_number(std::string_view name, Decimal v) { return set_number(index(name), v); }
  void set_date(std::string_view name, Date v) { set_date(index(name), v); }
  void set_logical(std::string_view name, bool v) { set_logical(index(name), v); }
  void set_integer(std::string_view name, std::int32_t v) { set_integer(index(name), v); }

 private:
  // Inline: it runs once for every field written.
  std::span<char> span(std::size_t f) {
    if (f >= layout_->fields.size()) missing_field(f);
    const auto& s = layout_->fields[f];
    return {data_.data() + s.offset, static_cast<std::size_t>(s.def.width)};
  }
  [[noreturn]] void missing_field(std::size_t f) const;
  std::size_t index(std::string_view name) const { return view().index_of(name); }

  const table_layout* layout_;
  std::vector<char> data_;
};

}  // namespace balnex::store
