/*
 * Walks the library's package once and writes a second one in the same entry order. An entry that
 * matches no sheet passes through still compressed. A matching one is inflated, split around its
 * rows and rebuilt as one deflate stream of three parts: a new head, the rows compressed earlier,
 * and a new tail. Both packages are opened for raw access where bytes are already compressed, so
 * this code itself supplies each entry's size and CRC. Every failure leaves through refuse, with
 * the handles closed by reader and writer.
 */
#include "platform/xlsx_repack.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "platform/workbook.h"

namespace balnex::platform {

namespace {

struct reader {
  unzFile file;
  explicit reader(const std::filesystem::path& path) : file(unzOpen64(path.c_str())) {}
  ~reader() {
    if (file != nullptr) unzClose(file);
  }
};

struct writer {
  zipFile file;
  explicit writer(const std::filesystem::path& path)
      : file(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {}
  // Closes the package when an exception unwinds. After a normal end file is null, so it is not
  // closed twice.
  ~writer() {
    if (file != nullptr) zipClose(file, nullptr);
  }
};

[[noreturn]] void refuse(const std::filesystem::path& target, const std::string& what) {
  throw workbook_error("workbook " + target.string() + " cannot be written: " + what);
}

// The sheet as the library wrote it, with our dimension and rows: the text
// before the rows and the text after them.
std::pair<std::string, std::string> split_sheet(const std::string& xml, const repacked_sheet& s,
                                                const std::filesystem::path& target) {
  constexpr std::string_view dimension = "<dimension ref=\"";
  const std::size_t ref = xml.find(dimension);
  // A missing dimension carries npos on into ref_end, so the test below covers both searches. Its
  // data < ref_end part keeps data - ref_end from wrapping around in the substr further down.
  const std::size_t ref_end = ref == std::string::npos ? ref : xml.find('"', ref + dimension.size());
  const std::size_t data = xml.find("<sheetData");
  if (ref_end == std::string::npos || data == std::string::npos || data < ref_end)
    refuse(target, "the library wrote " + s.part + " without its dimension and rows");
  std::size_t data_end = std::string::npos;
  // Both "<sheetData/>" and "</sheetData>" are 12 characters long, hence the same step past either
  // form.
  if (xml.compare(data, 12, "<sheetData/>") == 0) {
    data_end = data + 12;
  } else if (const std::size_t close = xml.find("</sheetData>", data); close != std::string::npos) {
    data_end = close + 12;
  }
  if (data_end == std::string::npos) refuse(target, "the library wrote " + s.part + " unfinished");
  // With dimension "A1:H20" and rows, before holds ref="A1:H20" and ends in "<sheetData>", while
  // after starts with "</sheetData>". Without rows, before ends in the self-closed element and
  // after adds no closing tag.
  std::string before = xml.substr(0, ref + dimension.size()) + s.dimension +
                       xml.substr(ref_end, data - ref_end) +
                       (s.has_rows ? "<sheetData>" : "<sheetData/>");
  std::string after = (s.has_rows ? "</sheetData>" : "") + xml.substr(data_end);
  return {std::move(before), std::move(after)};
}

// The cast to uInt loses nothing: the caller has by then refused any part of 0xFFFFFFFF bytes or
// more.
std::uint32_t crc_of(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace

void repack_xlsx(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::span<repacked_sheet> sheets, const std::filesystem::path& target) {
  reader in(from);
  if (in.file == nullptr) refuse(target, "the library's package cannot be read");
  writer out(to);
  if (out.file == nullptr) refuse(target, "the package cannot be started");
  const auto write = [&](const void* bytes, std::size_t size) {
    if (size > 0 && zipWriteInFileInZip(out.file, bytes, static_cast<unsigned>(size)) != ZIP_OK)
      refuse(target, "an entry cannot be written");
  };
  std::vector<char> buffer(1 << 16);
  for (int at = unzGoToFirstFile(in.file); at != UNZ_END_OF_LIST_OF_FILE;
       at = unzGoToNextFile(in.file)) {
    if (at != UNZ_OK) refuse(target, "the library's package cannot be read");
    unz_file_info64 info{};
    char name[512];
    if (unzGetCurrentFileInfo64(in.file, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
        UNZ_OK)
      refuse(target, "the library's package cannot be read");
    zip_fileinfo entry{};
    entry.tmz_date = {info.tmu_date.tm_sec,  info.tmu_date.tm_min, info.tmu_date.tm_hour,
                      info.tmu_date.tm_mday, info.tmu_date.tm_mon, info.tmu_date.tm_year};
    entry.dosDate = info.dosDate;
    entry.internal_fa = info.internal_fa;
    entry.external_fa = info.external_fa;
    const auto ours = std::find_if(sheets.begin(), sheets.end(),
                                   [&](const repacked_sheet& s) { return s.part == name; });

    int method = 0, level = 0;
    // The last argument is 1 for a raw read, which yields the compressed bytes as stored, and 0 to
    // inflate the XML that split_sheet has to search.
    if (unzOpenCurrentFile2(in.file, &method, &level, ours == sheets.end() ? 1 : 0) != UNZ_OK)
      refuse(target, "the library's package cannot be read");
    std::string content;
    for (;;) {
      const int got = unzReadCurrentFile(in.file, buffer.data(), static_cast<unsigned>(buffer.size()));
      if (got < 0) refuse(target, "the library's package cannot be read");
      if (got == 0) break;
      content.append(buffer.data(), static_cast<std::size_t>(got));
    }
    // After an inflated entry has been read to its end, minizip reports a CRC mismatch here, so
    // the result of closing counts as much as that of reading.
    if (unzCloseCurrentFile(in.file) != UNZ_OK) refuse(target, "the library's package cannot be read");

    // The 1 after the level opens the entry raw: minizip stores what it is given without
    // compressing it, and expects the uncompressed size and CRC when the entry is closed.
    if (zipOpenNewFileInZip4_64(out.file, name, &entry, nullptr, 0, nullptr, 0, nullptr, method,
                                ours == sheets.end() ? level : Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, info.version,
                                info.flag, 0) != ZIP_OK)
      refuse(target, "an entry cannot be started");
    if (ours == sheets.end()) {
      write(content.data(), content.size());
      if (zipCloseFileInZipRaw64(out.file, info.uncompressed_size, info.crc) != ZIP_OK)
        refuse(target, "an entry cannot be finished");
      continue;
    }
    if (method != Z_DEFLATED) refuse(target, "the library stored " + ours->part + " uncompressed");
    const auto [before, after] = split_sheet(content, *ours, target);
    parallel_deflate& rows = *ours->rows;
    // The library writes no ZIP64 entries, so neither do we.
    if (before.size() + rows.size() + after.size() >= 0xFFFFFFFFu)
      refuse(target, ours->part + " is larger than 4 GB");
    // The three pieces must read as one deflate stream, so only the tail is made with true as its
    // last argument; a stream ended here would hide the rows from a reader.
    const std::string head = deflate_piece(before, {}, Z_DEFAULT_COMPRESSION, false);
    write(head.data(), head.size());
    std::FILE* compressed = rows.compressed();
    // A short read means end of file or an error; ferror after the loop tells which.
    for (;;) {
      const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), compressed);
      write(buffer.data(), got);
      if (got < buffer.size()) break;
    }
    if (std::ferror(compressed)) refuse(target, "a sheet's rows cannot be read back");
    // The tail may look back into the rows, or into the head when there are none.
    const std::string& window = rows.size() > 0 ? rows.tail() : before;
    // Deflate can refer back at most 32768 bytes, so only that much of the window's end is passed.
    // A window of 40000 bytes is cut from offset 7232; one of 900 bytes is used whole.
    const std::string tail = deflate_piece(
        after, std::string_view(window).substr(window.size() - std::min<std::size_t>(window.size(), 32768)),
        Z_DEFAULT_COMPRESSION, true);
    write(tail.data(), tail.size());
    uLong crc = crc_of(before);
    // crc32_combine joins two CRCs using the length of the second part, so the rows need not be
    // inflated again. The order must be that of the bytes: head, rows, tail.
    crc = crc32_combine(crc, rows.crc(), static_cast<z_off_t>(rows.size()));
    crc = crc32_combine(crc, crc_of(after), static_cast<z_off_t>(after.size()));
    if (zipCloseFileInZipRaw64(out.file, before.size() + rows.size() + after.size(), crc) != ZIP_OK)
      refuse(target, "an entry cannot be finished");
  }
  const int closed = zipClose(out.file, nullptr);
  // Cleared before the result is looked at, because refuse throws and the destructor would
  // otherwise close the same handle again.
  out.file = nullptr;
  if (closed != ZIP_OK) refuse(target, "the package cannot be finished");
}

}  // namespace balnex::platform
