/*
 * Decodes fields straight from the record bytes a view points at. An index or name is first
 * resolved to its slot, the typed getters then check the type letter, and only after that are the
 * bytes at the slot's offset read. A wrong field or type therefore throws, while unusable contents
 * come back as nullopt where the getter has an optional result. The two error functions at the top
 * also serve the writers of record_buffer.
 */
#include "store/table/record_view.h"

#include "store/table/field_codec.h"
#include "store/file/vfs.h"

namespace balnex::store {

// Indexes the layout unchecked: callers must have tested `field` already, as slot() and type_of()
// do.
void wrong_field_type(const table_layout& layout, std::size_t field, const char* what) {
  const auto& f = layout.fields[field];
  throw store_error(layout.file + ": field " + f.def.name + " of type " +
                    static_cast<char>(f.def.type) + " " + what);
}

void no_such_field(const table_layout& layout, std::string_view what) {
  throw store_error(layout.file + ": no field " + std::string(what));
}

// Field 0 is a valid answer; the test below is for an empty optional, not for zero.
std::size_t record_view::index_of(std::string_view name) const {
  auto i = layout_->find(name);
  if (!i) no_such_field(*layout_, name);
  return *i;
}

const field_slot& record_view::slot(std::size_t field) const {
  if (field >= layout_->fields.size()) no_such_field(*layout_, "number " + std::to_string(field));
  return layout_->fields[field];
}

// slot() goes first, so a bad index is reported as a missing field and never as a wrong type.
const field_slot& record_view::typed(std::size_t field, std::string_view types,
                                     const char* what) const {
  const auto& s = slot(field);
  if (types.find(static_cast<char>(s.def.type)) == std::string_view::npos)
    wrong_field_type(*layout_, field, what);
  return s;
}

std::string_view record_view::raw(std::size_t field) const {
  const auto& s = slot(field);
  return {data_ + s.offset, static_cast<std::size_t>(s.def.width)};
}

std::string record_view::text(std::size_t field) const {
  return to_utf8(raw(field), layout_->page);
}

// Trims the raw bytes before the conversion. Leading blanks stay, and a field of blanks only gives
// an empty string.
std::string record_view::text_trimmed(std::size_t field) const {
  auto r = raw(field);
  auto end = r.find_last_not_of(' ');
  return to_utf8(r.substr(0, end == std::string_view::npos ? 0 : end + 1), layout_->page);
}

std::optional<Decimal> record_view::number(std::size_t field) const {
  const auto& s = typed(field, "NFIY", "has no number");
  const char* p = data_ + s.offset;
  switch (s.def.type) {
    case field_type::integer:
      return Decimal::from_integer(codec::get_int32(p));
    case field_type::currency: {
      // Y holds ten-thousandths; the scale has room for them unless the
      // value is beyond what any currency field of ours would hold.
      std::int64_t v = codec::get_int64(p);
      // Keeps the multiplication by 100 from overflowing. A stored 123456 (12.3456) becomes
      // 12345600 millionths; beyond about 9.2 trillion either way the result is nullopt.
      if (v > INT64_MAX / 100 || v < INT64_MIN / 100) return std::nullopt;
      return Decimal::from_units(v * 100);
    }
    default:
      return codec::get_number({p, static_cast<std::size_t>(s.def.width)});
  }
}

std::optional<Date> record_view::date(std::size_t field) const {
  const auto& s = typed(field, "D", "has no date");
  return codec::get_date({data_ + s.offset, 8});
}

// Folds unknown into false; a caller that must tell them apart uses logical_state.
bool record_view::logical(std::size_t field) const { return logical_state(field).value_or(false); }

std::optional<bool> record_view::logical_state(std::size_t field) const {
  const auto& s = typed(field, "L", "has no logical value");
  return codec::get_logical(data_[s.offset]);
}

std::int32_t record_view::integer(std::size_t field) const {
  const auto& s = typed(field, "I", "has no integer");
  return codec::get_int32(data_ + s.offset);
}

// The 8 bytes are two int32 values, the day first and the milliseconds after it.
std::optional<date_time> record_view::datetime(std::size_t field) const {
  const auto& s = typed(field, "T", "has no date and time");
  const std::int32_t day = codec::get_int32(data_ + s.offset);
  const std::int32_t ms = codec::get_int32(data_ + s.offset + 4);
  // Must come before the range test, which would refuse day 0. The milliseconds are passed on
  // unchecked here.
  if (day == 0) return date_time{Date{}, ms};
  // Julian day 2440588 is 1970-01-01; Date holds the years 1 to 9999.
  constexpr std::int32_t unix_epoch = 2440588, first = 1721426, last = 5373484;
  if (day < first || day > last || ms < 0 || ms >= 86'400'000) return std::nullopt;
  // Days are counted from the Unix epoch: 2440589 gives 1, which is 1970-01-02.
  return date_time{Date::from_sys_days(std::chrono::sys_days(std::chrono::days(day - unix_epoch))),
                   ms};
}

}  // namespace balnex::store
