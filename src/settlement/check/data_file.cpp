/*
 * Cuts a fund data file into rows of fixed width and builds a file from such rows again. tbfor
 * fetches the bytes and answers for missing and unreadable files, then leaves the cutting to
 * tbfor_bytes, which closes a damaged file's rows with a marker_row. data_file_bytes and ftsum
 * work by the record length and field places of the layout they are given, so it has to be the one
 * the rows were cut with.
 */
#include "settlement/check/data_file.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "settlement/check/check_messages.h"
#include "settlement/check/file_reading.h"
#include "settlement/check/val_number.h"
#include "settlement/fund_file_format.h"

namespace balnex::settlement::check {
namespace {

// Overwrites in place and cuts text that is too long, so the row keeps its length.
void put(std::string& row, const field_place& f, std::string_view bytes) {
  const std::size_t n = std::min(bytes.size(), f.width);
  row.replace(f.at, n, bytes.substr(0, n));
}

}  // namespace

std::string marker_row(const data_layout& layout, std::size_t unit) {
  std::string row(layout.record_length, ' ');
  put(row, layout.fields[layout.field("FDAT")], "Hib\xE1s");  // "Hibás" in code page 1250
  put(row, layout.fields[layout.field("BDAT")], "rekord:");
  put(row, layout.fields[layout.field("KDAT")], unit_number_text(unit));
  return row;
}

data_read tbfor_bytes(std::string_view bytes, const std::string& path, bool pecset6) {
  const data_layout& layout = frg_layout(pecset6);
  const std::size_t unit = layout.unit();
  data_read out;
  out.opened = true;
  out.rows.reserve(bytes.size() / unit);
  std::size_t at = 0;
  // A whole unit must be left for another row: with units of 384 bytes, a file of 1000 bytes gives
  // two rows and a rest of 232.
  for (; bytes.size() - at >= unit; at += unit)
    out.rows.emplace_back(bytes.substr(at, layout.record_length));
  const std::string_view rest = bytes.substr(at);
  // Only the first byte of the rest decides. An empty rest is damage too: 768 bytes without an end
  // byte give two rows and damaged unit 3.
  if (!rest.empty() && rest.front() == file_end) return out;
  const std::size_t number = out.rows.size() + 1;
  out.damaged_unit = number;
  out.failure = data_damaged(path, number);
  out.rows.push_back(marker_row(layout, number));
  return out;
}

data_read tbfor(const std::filesystem::path& path, bool pecset6) {
  const std::string shown = path.string();
  file_read file = read_file_start(path);
  switch (file.state) {
    case file_state::missing:
      return {false, {}, std::nullopt, data_missing(shown)};
    case file_state::unreadable:
      return {false, {}, std::nullopt, data_unreadable(shown)};
    case file_state::read:
      break;
  }
  return tbfor_bytes(file.bytes, shown, pecset6);
}

std::string data_file_bytes(const data_layout& layout, std::span<const std::string> rows) {
  std::string out;
  out.reserve(rows.size() * layout.unit() + 1);
  for (const std::string& row : rows) {
    out.append(row, 0, std::min(row.size(), layout.record_length));
    if (row.size() < layout.record_length) out.append(layout.record_length - row.size(), ' ');
    out += record_end;
  }
  out += file_end;
  return out;
}

std::optional<Decimal> ftsum(const data_layout& layout, std::span<const std::string> rows) {
  const field_place& id = layout.fields[layout.field("VENYAZON")];
  const field_place& tbft = layout.fields[layout.field("TBFT")];
  wide_units sum = 0;
  for (const std::string& row : rows) {
    // Shorter rows are passed over, which keeps the fixed offsets below inside the string.
    if (row.size() < layout.record_length) continue;
    if (row.compare(id.at, 2, "99") == 0) continue;
    sum += val_units(std::string_view(row).substr(tbft.at, tbft.width));
  }
  // The range is checked before the cast, which would otherwise change a sum that does not fit in
  // 64 bits.
  if (sum > std::numeric_limits<std::int64_t>::max() || sum < std::numeric_limits<std::int64_t>::min())
    return std::nullopt;
  return Decimal::from_units(static_cast<std::int64_t>(sum));
}

int lemdb(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  if (name.size() >= 4) {
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    if (ext == ".TXT") name.resize(name.size() - 4);
  }
  if (name.size() < 2) return 0;
  // val_units counts in millionths, so the division gives the whole number: "02" becomes 2 and the
  // result is 1, while "01" gives 0.
  const wide_units serial = val_units(std::string_view(name).substr(name.size() - 2)) / 1'000'000;
  return serial > 1 ? static_cast<int>(serial) - 1 : 0;
}

}  // namespace balnex::settlement::check
