#include "settlement/fund_files.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/atomic_file.h"
#include "settlement/fund_file_format.h"
#include "store/table/dbf_header.h"
#include "store/table/table.h"

namespace balnex::settlement {

std::size_t live_records(store::table& work_table) { return work_table.record_count(); }

namespace {

std::size_t checked_record_length(store::table& work_table) {
  const std::size_t length = work_table.layout().record_length() - 1;  // without the deletion flag
  if (length != header_record_length && length != data_record_length_382 &&
      length != data_record_length_400)
    throw std::invalid_argument("not a settlement work table: " + work_table.path().string());
  return length;
}

// Appends the file text of the live records [first, first + count) to
// `out`, handing it to `put` and starting afresh each time it holds
// `piece` bytes; ends with the file end byte, left in `out`. The records
// are read in blocks past the table's cache, so a month's work table
// larger than the cache costs no more per record than a small one.
template <typename Put>
void produce_file(store::table& work_table, std::size_t first, std::size_t count, std::size_t piece,
                  std::string& out, Put&& put) {
  const std::size_t length = checked_record_length(work_table);
  const std::size_t stored = length + 1;  // with the deletion flag
  const std::uint32_t total = work_table.record_count_with_deleted();
  out.reserve(std::min(piece, std::min<std::size_t>(total, count) * (length + record_end.size())) +
              length + record_end.size() + 1);
  constexpr std::uint32_t block_records = 4096;
  std::vector<char> block(std::min<std::uint32_t>(total, block_records) * stored);
  std::size_t live = 0;
  const std::size_t end = count > SIZE_MAX - first ? SIZE_MAX : first + count;
  for (std::uint32_t recno = 1; recno <= total && live < end;) {
    const std::uint32_t n = std::min(block_records, total - recno + 1);
    work_table.read_records(recno, n, block);
    for (std::uint32_t k = 0; k < n && live < end; ++k) {
      const char* record = block.data() + std::size_t{k} * stored;
      if (*record == store::dbf::deleted_mark) continue;
      if (live++ < first) continue;
      out.append(record + 1, length);
      out += record_end;
      if (out.size() >= piece) {
        put(out);
        out.clear();
      }
    }
    recno += n;
  }
  out += file_end;
}

// The streamed file is handed to the writer in pieces of this size.
constexpr std::size_t piece_size = std::size_t{4} << 20;

}  // namespace

std::string file_bytes(store::table& work_table, std::size_t first, std::size_t count) {
  std::string out;
  produce_file(work_table, first, count, SIZE_MAX, out, [](const std::string&) {});
  return out;
}

void write_table_file(const std::filesystem::path& path, store::table& work_table,
                      std::size_t first, std::size_t count) {
  checked_record_length(work_table);  // before a file is made, as file_bytes
  platform::atomic_file file(path);
  std::string rest;
  produce_file(work_table, first, count, piece_size, rest,
               [&](const std::string& piece) { file.write(piece); });
  file.write(rest);
  file.commit();
}

}  // namespace balnex::settlement
