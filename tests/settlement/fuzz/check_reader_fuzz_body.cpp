/*
 * Feeds arbitrary bytes to the data check's readers and tests promises that must hold for whatever
 * comes in. The same input is taken as a header file, as a data file in both layouts and as a file
 * name. Where a read succeeds, the result is built back into bytes and compared with what was
 * read. A broken promise ends the process, so a fuzzer or a test sees it as a crash.
 */
#include "settlement/fuzz/check_reader_fuzz_body.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settlement/check/data_file.h"
#include "settlement/check/file_choice.h"
#include "settlement/check/frg_rows.h"
#include "settlement/check/header_file.h"

namespace balnex::settlement::check::fuzz {
namespace {

// Unlike assert, this also works in builds with NDEBUG.
void require(bool promise, const char* what) {
  if (promise) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

void header(std::string_view bytes) {
  const header_read r = tbfej_bytes(bytes, "Fej.txt");
  require(r.record.has_value() != r.failure.has_value(), "a header read gives a record or a failure");
  if (!r.record) return;
  const std::string built = header_file_bytes(*r.record);
  // 51 characters, CR LF and the end byte.
  require(built.size() == 54, "a header file is 54 bytes");
  const header_read again = tbfej_bytes(built, "Fej.txt");
  require(again.record && again.record->texts == r.record->texts,
          "a built header reads back to its texts");
  // A negative tetdb is not compared after the round trip; the texts must match in any case.
  if (r.record->tetdb >= 0) require(again.record->tetdb == r.record->tetdb, "and its record count");
}

void data(std::string_view bytes, bool pecset6) {
  const data_layout& layout = frg_layout(pecset6);
  const data_read r = tbfor_bytes(bytes, "Frg03401.txt", pecset6);
  require(r.opened, "bytes always open");
  require(r.damaged_unit.has_value() == r.failure.has_value(), "damage is told");
  for (const std::string& row : r.rows) require(row.size() == layout.record_length, "full rows");
  const std::size_t unit = layout.unit();
  const std::size_t rest = bytes.size() % unit;
  // 26 is the end byte 0x1A. Two 384-byte units and the end byte make 769 bytes: rest is 1 and
  // byte 768 is 26, so the file is clean. The test for rest > 0 must come first, since with rest 0
  // the index would lie past the end.
  const bool clean = rest > 0 && bytes[bytes.size() - rest] == 26;
  require(clean != r.damaged_unit.has_value(), "damage is a short unit without the end byte");
  const std::string built = data_file_bytes(layout, r.rows);
  require(built.size() == r.rows.size() * unit + 1, "a data file is its rows and the end byte");
  require((built.size() == bytes.size()) == (clean && rest == 1),
          "only an undamaged file with nothing after its end byte can be written back");
  (void)ftsum(layout, r.rows);

  frg_rows rows(layout, r.rows);
  // Three rows at most, to keep the work for one input small.
  const int shown = std::min(rows.row_count(), 3);
  for (int row = 0; row < shown; ++row)
    for (int column = 0; column < rows.column_count(); ++column) {
      // The volatile target keeps the compiler from dropping a call whose result is not used.
      volatile std::size_t sink = rows.cell_text(row, column).size();
      (void)sink;
      // Whatever is typed, the row keeps its length.
      rows.set_field_text(row, column, bytes.substr(0, static_cast<std::size_t>(column) * 3));
      rows.set_field_text(row, column, rows.field_text(row, column));
      require(rows.rows()[static_cast<std::size_t>(row)].size() == layout.record_length,
              "an edited row keeps its length");
    }
}

void names(std::string_view bytes) {
  // Slashes and zero bytes are replaced so that the name stays one path component.
  std::string name(bytes.substr(0, 24));
  for (char& c : name)
    if (c == '/' || c == '\0') c = '_';
  const std::filesystem::path path = "/media/" + name;
  (void)fund_file_kind_of(path);
  (void)period_label(path);
  const int offset = lemdb(path);
  require(offset >= 0, "a volume offset is never negative");
}

}  // namespace

int check_reader_fuzz_one(const std::uint8_t* data_bytes, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data_bytes), size);
  header(bytes);
  data(bytes, false);
  data(bytes, true);
  names(bytes);
  return 0;
}

}  // namespace balnex::settlement::check::fuzz
