// record_view: read access to one record's fields, by index or by name.
//
// A view points at record bytes owned by someone else (a page of the
// table's pager, the table's scratch buffer or a record_buffer) and is valid
// until the next call on that owner. It never reads outside the record.
// Asking a field for a value its type cannot give (a date of an N field)
// is a programming error and throws store_error; a field whose bytes are
// not a value of its type (asterisks in an N field) gives nullopt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "routines/date.h"
#include "routines/decimal.h"
#include "store/table/table_format.h"

namespace balnex::store {

// A T field: Julian day number and milliseconds since midnight.
struct date_time {
  Date date;  // empty for day 0
  std::int32_t milliseconds = 0;
  friend bool operator==(const date_time&, const date_time&) = default;
};

class record_view {
 public:
  record_view(const table_layout& layout, const char* data, std::uint32_t recno)
      : layout_(&layout), data_(data), recno_(recno) {}

  std::uint32_t recno() const { return recno_; }  // 0 for a record not in a table
  bool deleted() const { return data_[0] == dbf::deleted_mark; }
  std::string_view bytes() const { return {data_, layout_->record_length()}; }
  const table_layout& layout() const { return *layout_; }

  // Throws store_error naming the file when there is no such field.
  std::size_t index_of(std::string_view name) const;

  // The field's bytes in the table's code page.
  std::string_view raw(std::size_t field) const;
  // The bytes as UTF-8, trailing blanks kept (any type; meant for C).
  std::string text(std::size_t field) const;
  // The same without trailing blanks.
  std::string text_trimmed(std::size_t field) const;
  // N, F, I, Y. nullopt when the bytes are not a number (asterisks, letters).
  std::optional<Decimal> number(std::size_t field) const;
  // D. The empty date for blanks; nullopt when the bytes are not a date.
  std::optional<Date> date(std::size_t field) const;
  // L. true for T t Y y; false for everything else, '?' and blank included.
  bool logical(std::size_t field) const;
  // L. nullopt when the value is unknown ('?' or blank).
  std::optional<bool> logical_state(std::size_t field) const;
  // I.
  std::int32_t integer(std::size_t field) const;
  // T. nullopt when the day is not a date the program can hold.
  std::optional<date_time> datetime(std::size_t field) const;

  std::string_view raw(std::string_view name) const { return raw(index_of(name)); }
  std::string text(std::string_view name) const { return text(index_of(name)); }
  std::string text_trimmed(std::string_view name) const { return text_trimmed(index_of(name)); }
  std::optional<Decimal> number(std::string_view name) const { return number(index_of(name)); }
  std::optional<Date> date(std::string_view name) const { return date(index_of(name)); }
  bool logical(std::string_view name) const { return logical(index_of(name)); }
  std::optional<bool> logical_state(std::string_view name) const {
    return logical_state(index_of(name));
  }
  std::int32_t integer(std::string_view name) const { return integer(index_of(name)); }
  std::optional<date_time> datetime(std::string_view name) const {
    return datetime(index_of(name));
  }

 private:
  const field_slot& slot(std::size_t field) const;
  const field_slot& typed(std::size_t field, std::string_view types, const char* what) const;

  const table_layout* layout_;
  const char* data_;
  std::uint32_t recno_;
};

// The error for a field asked for a value its type cannot give or take.
[[noreturn]] void wrong_field_type(const table_layout& layout, std::size_t field, const char* what);
// The error for a field index or name the table does not have.
[[noreturn]] void no_such_field(const table_layout& layout, std::string_view what);

}  // namespace balnex::store
