/*
 * Writes typed values into a record's fixed-width bytes, for a record being built in memory or one
 * replaced in place. Each writer checks the field index and type against the layout first, then
 * leaves the encoding to the codec functions, so a refused value leaves the record's bytes as they
 * were. The setters of record_buffer find the field's bytes in their own copy of the record and
 * pass them to these same writers.
 */
#include "store/table/record_buffer.h"

#include <algorithm>
#include <string>

#include "store/table/field_codec.h"
#include "store/file/vfs.h"

namespace balnex::store {

namespace {

// Tests the index before using it, so a writer that has called this may index l.fields directly.
char type_of(const table_layout& l, std::size_t field) {
  if (field >= l.fields.size()) no_such_field(l, "number " + std::to_string(field));
  return static_cast<char>(l.fields[field].def.type);
}

// `types` is a set of type letters: with "NFIY" a D field is not found and the call throws.
void require(const table_layout& l, std::size_t field, std::string_view types, const char* what) {
  if (types.find(type_of(l, field)) == std::string_view::npos) wrong_field_type(l, field, what);
}

}  // namespace

void write_text(const table_layout& l, std::size_t field, std::span<char> out,
                std::string_view utf8) {
  // The one type compared directly: this runs for every field of every
  // appended record.
  if (type_of(l, field) != 'C') wrong_field_type(l, field, "cannot take text");
  // Only C gets this far; bytes for a field of another type go through write_raw.
  codec::put_text(out, utf8, l.page);
}

void write_raw(const table_layout& l, std::size_t field, std::span<char> out,
               std::string_view bytes) {
  // Called for its index test alone; the next line indexes l.fields unchecked.
  type_of(l, field);
  // The padding is the first byte this field has in the blank record.
  codec::put_raw(out, bytes, l.blank_record[static_cast<std::size_t>(l.fields[field].offset)]);
}

bool write_number(const table_layout& l, std::size_t field, std::span<char> out, Decimal value) {
  require(l, field, "NFIY", "cannot take a number");
  switch (l.fields[field].def.type) {
    case field_type::integer: {
      // Rounded first and tested in 64 bits, because the cast below would silently change a larger
      // value: 2147483648 throws here.
      std::int64_t v = value.round_to_integer();
      if (v < INT32_MIN || v > INT32_MAX)
        throw store_error(l.file + ": " + value.to_file(6) + " does not fit the integer field " +
                          l.fields[field].def.name);
      codec::put_int32(out.data(), static_cast<std::int32_t>(v));
      return true;
    }
    case field_type::currency: {
      // Ten-thousandths, rounded half away from zero from the millionths.
      std::int64_t u = value.units();
      // Division truncates towards zero and the remainder keeps the sign, hence two tests:
      // -1.234550 is -1234550 units, q = -12345 and r = -50, giving -12346. As q is a hundredth of
      // a 64-bit value, the step cannot overflow.
      std::int64_t q = u / 100;
      std::int64_t r = u % 100;
      if (r >= 50) ++q;
      if (r <= -50) --q;
      codec::put_int64(out.data(), q);
      return true;
    }
    default:
      return codec::put_number(out, value, l.fields[field].def.decimals);
  }
}

void write_date(const table_layout& l, std::size_t field, std::span<char> out, Date value) {
  require(l, field, "D", "cannot take a date");
  codec::put_date(out, value);
}

void write_logical(const table_layout& l, std::size_t field, std::span<char> out, bool value) {
  require(l, field, "L", "cannot take a logical value");
  out[0] = value ? 'T' : 'F';
}

// Returns nothing, so a caller that must know whether an N or F field got asterisks uses
// write_number.
void write_integer(const table_layout& l, std::size_t field, std::span<char> out,
                   std::int32_t value) {
  require(l, field, "INF", "cannot take an integer");
  if (l.fields[field].def.type == field_type::integer) {
    codec::put_int32(out.data(), value);
  } else {
    codec::put_number(out, Decimal::from_integer(value), l.fields[field].def.decimals);
  }
}

// data_ is one byte longer than `fields`, for the deletion flag, which keeps its value. Field
// contents are not checked against their types.
void record_buffer::set_all_fields(std::string_view fields) {
  if (fields.size() + 1 != data_.size())
    throw store_error(layout_->file + ": " + std::to_string(fields.size()) +
                      " bytes given for records of " + std::to_string(data_.size() - 1));
  std::copy(fields.begin(), fields.end(), data_.begin() + 1);
}

void record_buffer::missing_field(std::size_t f) const {
  no_such_field(*layout_, "number " + std::to_string(f));
}

}  // namespace balnex::store
