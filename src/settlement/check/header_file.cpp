/*
 * Converts between the bytes of a fund header file and a fej_record, with both directions walking
 * the same layout so that fields keep their places. tbfej() fetches the start of the file and
 * turns file states into messages, then leaves the checks and the cutting to tbfej_bytes(). The
 * field at header_count_field travels as a number in tetdb and the others as raw bytes in texts.
 */
#include "settlement/check/header_file.h"

#include "routines/decimal.h"
#include "routines/text_routines.h"
#include "settlement/check/check_messages.h"
#include "settlement/check/file_reading.h"
#include "settlement/check/val_number.h"
#include "settlement/fund_file_format.h"

namespace balnex::settlement::check {
namespace {

// Gives exactly `width` bytes: with width 4, "AB" becomes "AB" and two blanks, and "ABCDE" becomes
// "ABCD".
std::string fit(std::string_view bytes, std::size_t width) {
  std::string out(bytes.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

header_read tbfej_bytes(std::string_view bytes, const std::string& path) {
  const header_layout& layout = fej_layout();
  const std::size_t wanted = layout.record_length + record_end.size();  // 53
  // The length is checked first because the substr() calls below throw when they start past the
  // end.
  if (bytes.size() < wanted) return {std::nullopt, header_short(path)};
  if (bytes.substr(layout.record_length, record_end.size()) != record_end)
    return {std::nullopt, header_line_end_damaged(path)};
  fej_record r;
  for (std::size_t i = 0; i < header_field_count; ++i) {
    const field_place& f = layout.fields[i];
    if (i == header_count_field) {
      // Six characters hold at most 999999; the field keeps no decimals.
      const auto units = static_cast<std::int64_t>(val_units(bytes.substr(f.at, f.width)));
      // The units are millionths: "000125" reads as 125000000 units and gives 125.
      r.tetdb = Decimal::from_units(units).round_to_integer();
    } else {
      r.texts[i] = std::string(bytes.substr(f.at, f.width));
    }
  }
  return {std::move(r), std::nullopt};
}

header_read tbfej(const std::filesystem::path& path) {
  const std::string shown = path.string();
  // Reading just the bytes tbfej_bytes() asks for is enough; anything after them is ignored.
  const file_read file =
      read_file_start(path, fej_layout().record_length + record_end.size());
  switch (file.state) {
    case file_state::missing:
      return {std::nullopt, header_missing(shown)};
    case file_state::unreadable:
      return {std::nullopt, header_unreadable(shown)};
    case file_state::read:
      break;
  }
  return tbfej_bytes(file.bytes, shown);
}

std::string header_file_bytes(const fej_record& record) {
  const header_layout& layout = fej_layout();
  std::string out;
  out.reserve(layout.record_length + record_end.size() + 1);
  for (std::size_t i = 0; i < header_field_count; ++i) {
    const std::size_t width = layout.fields[i].width;
    // The count comes from tetdb, as its slot in texts is empty; fit() holds it to the field's
    // width whatever length STRZERO returns.
    out += i == header_count_field
               ? fit(STRZERO(Decimal::from_integer(record.tetdb), static_cast<int>(width)), width)
               : fit(record.texts[i], width);
  }
  out += record_end;
  out += file_end;
  return out;
}

}  // namespace balnex::settlement::check
