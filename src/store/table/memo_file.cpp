/*
 * Reads the memo texts kept beside a table, and creates or clears away the files that hold them.
 * Opening turns the table's version into one or two extensions, checks the file found, and fixes
 * its form and block size for later reads. A read turns a block number into a byte offset and
 * passes it to one of two readers: one scans for an end mark, the other follows a stored length.
 * Problems with a memo are thrown as store_error naming the file and block. The free functions
 * below decode block numbers from record fields and manage whole files.
 */
#include "store/table/memo_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "store/table/companion_path.h"
#include "store/table/dbf_header.h"
#include "store/table/memo_format.h"

namespace balnex::store {

namespace {

constexpr std::string_view dbt_ext = ".dbt";
constexpr std::string_view fpt_ext = ".fpt";

// Reads exactly buf.size() bytes at `at`; the caller has checked the size.
void read_exact(vfs_file& f, std::uint64_t at, std::span<std::byte> buf, const std::string& file) {
  if (f.read_at(at, buf) != buf.size())
    throw store_error(file + ": the memo file ended while it was read");
}

}  // namespace

memo_file::memo_file(std::filesystem::path path, std::unique_ptr<vfs_file> file, form f,
                     std::uint32_t block_size)
    : path_(std::move(path)), file_(std::move(file)), form_(f), block_size_(block_size) {}

memo_file memo_file::open(vfs& fs, const std::filesystem::path& table_path, std::uint8_t version) {
  if (version == dbf::version::dbase4_memo)
    throw store_error(table_path.string() + ": dBASE IV memo files are not read");
  // The table's version names the memo file's kind; a table that does not
  // say (0x03 with memo fields, written by some older tools) may have either.
  std::vector<std::string_view> exts;
  if (version == dbf::version::dbase3_memo)
    exts = {dbt_ext};
  else if (version == dbf::version::foxpro_memo || dbf::is_visual_foxpro(version))
    exts = {fpt_ext};
  else
    exts = {fpt_ext, dbt_ext};
  // The first extension with a file wins, so a table whose version does not decide prefers .fpt. A
  // bad header in that file throws instead of moving on to .dbt.
  for (std::string_view ext : exts) {
    auto found = find_companion(fs, table_path, ext);
    if (!found) continue;
    const std::string name = found->string();
    auto file = fs.open(*found, open_mode::read_only);
    std::array<std::byte, memo::header_size> header{};
    // Must come before read_exact, which reports a short read as a file that ended during reading.
    if (file->size() < header.size())
      throw store_error(name + ": not a readable memo file: it is shorter than its " +
                        std::to_string(header.size()) + "-byte header");
    read_exact(*file, 0, header, name);
    // The block size of this form is a constant; only the .fpt header is asked for one.
    if (ext == dbt_ext)
      return memo_file(*found, std::move(file), form::dbase3, memo::dbt::block_size);
    const auto block_size =
        static_cast<std::uint32_t>(memo::get_be(header.data() + memo::fpt::block_size_at, 2));
    // With a size of 0 every block number would lead to offset 0, inside the header.
    if (block_size == 0)
      throw store_error(name + ": not a readable memo file: its block size is 0");
    return memo_file(*found, std::move(file), form::foxpro, block_size);
  }
  std::string wanted;
  for (std::string_view ext : exts)
    wanted += (wanted.empty() ? "" : " or ") +
              std::filesystem::path(table_path).replace_extension(ext).filename().string();
  throw store_error(table_path.string() + ": the memo file " + wanted + " is missing");
}

// Throws on every call, so the code after a failed check may rely on the condition having held.
void memo_file::damaged(std::uint32_t block, const std::string& what) const {
  throw store_error(path_.string() + ": the memo at block " + std::to_string(block) + " " + what);
}

std::string memo_file::read(std::uint32_t block) {
  const std::uint64_t size = file_->size();
  // Widened before multiplying, since a 32-bit block number times the block size can pass 32 bits.
  // Block 0 gives offset 0 and is refused as part of the header.
  const std::uint64_t at = std::uint64_t{block} * block_size_;
  if (at < memo::header_size) damaged(block, "lies in the memo file's header");
  if (at >= size)
    damaged(block, "lies past the end of the memo file (" + std::to_string(size) + " bytes)");
  return form_ == form::dbase3 ? read_dbase3(block, size) : read_foxpro(block, size);
}

std::string memo_file::read_dbase3(std::uint32_t block, std::uint64_t size) {
  // The text runs to its end mark, block after block.
  std::string text;
  std::uint64_t at = std::uint64_t{block} * block_size_;
  std::vector<std::byte> buf(memo::dbt::block_size);
  while (at < size) {
    // The last block of the file may be short, so the request is cut to what remains.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), size - at));
    read_exact(*file_, at, std::span(buf).first(n), path_.string());
    const auto* p = reinterpret_cast<const char*>(buf.data());
    const auto* end = std::find(p, p + n, memo::dbt::text_end);
    text.append(p, end);
    // The mark ends the memo and is not part of the text. Without one the whole piece was text and
    // the scan goes on in the next block.
    if (end != p + n) return text;
    at += n;
  }
  damaged(block, "runs to the end of the memo file without its end mark");
}

std::string memo_file::read_foxpro(std::uint32_t block, std::uint64_t size) {
  const std::uint64_t at = std::uint64_t{block} * block_size_;
  // The subtraction cannot wrap, because `read` has already refused offsets at or past the end.
  if (size - at < memo::fpt::block_header_size)
    damaged(block, "has its block header cut off by the end of the memo file");
  std::array<std::byte, memo::fpt::block_header_size> head;
  read_exact(*file_, at, head, path_.string());
  const auto type = static_cast<std::uint32_t>(memo::get_be(head.data() + memo::fpt::type_at, 4));
  const std::uint64_t length = memo::get_be(head.data() + memo::fpt::length_at, 4);
  if (type != memo::fpt::type_text)
    damaged(block, type == memo::fpt::type_picture ? "holds a picture, not text"
                   : type == memo::fpt::type_object
                       ? "holds an object, not text"
                       : "has the unknown type " + std::to_string(type));
  const std::uint64_t start = at + memo::fpt::block_header_size;
  // Compared with the bytes that remain before the string is allocated, so a damaged length cannot
  // ask for up to 4 GB that the file does not hold.
  if (length > size - start)
    damaged(block, "is " + std::to_string(length) + " bytes long, which runs past the end of the " +
                       "memo file (" + std::to_string(size) + " bytes)");
  std::string text(static_cast<std::size_t>(length), '\0');
  read_exact(*file_, start, std::span(reinterpret_cast<std::byte*>(text.data()), text.size()),
             path_.string());
  return text;
}

// Reads the block number in either stored form: 4 binary bytes, lowest first (05 01 00 00 is 261),
// or 10 characters of decimal text. Other widths give nullopt. A blank text gives 0, which `read`
// refuses, so callers must test for 0 first.
std::optional<std::uint32_t> memo_block(std::string_view field) {
  if (field.size() == 4) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = v << 8 | static_cast<unsigned char>(field[static_cast<std::size_t>(i)]);
    return v;
  }
  if (field.size() != 10) return std::nullopt;
  // The explicit length 2 is needed because a plain literal would end at its NUL and match blanks
  // only.
  const auto first = field.find_first_not_of(std::string_view(" \0", 2));
  if (first == std::string_view::npos) return 0;
  const auto last = field.find_last_not_of(std::string_view(" \0", 2));
  std::uint64_t v = 0;
  for (char c : field.substr(first, last - first + 1)) {
    // Blanks are trimmed at the ends only, so "12 3" is refused.
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  // Ten digits reach 9999999999, which fits in 64 bits but not in a 32-bit block number.
  if (v > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(v);
}

std::string_view new_memo_extension(std::uint8_t version) {
  return version == dbf::version::dbase3_memo ? dbt_ext : fpt_ext;
}

std::filesystem::path new_memo_path(const std::filesystem::path& table_path, std::uint8_t version) {
  // The front candidate follows the letter case of the table's own extension.
  return companion_candidates(table_path, new_memo_extension(version)).front();
}

void write_empty_memo_file(vfs& fs, const std::filesystem::path& path, std::uint8_t version) {
  // Starts as a zeroed header alone, with no blocks after it; the branches fill in just the fields
  // their form needs.
  std::vector<std::byte> bytes(memo::header_size, std::byte{0});
  if (version == dbf::version::dbase3_memo) {
    dbf::put_u32(bytes.data() + memo::dbt::next_block_at, 1);
    bytes[memo::dbt::version_at] = std::byte{memo::dbt::version_dbase3};
  } else {
    // The first free block is the one right after the header, counted in blocks of the new size.
    memo::put_be(bytes.data() + memo::fpt::next_block_at,
                 memo::header_size / memo::fpt::new_block_size, 4);
    memo::put_be(bytes.data() + memo::fpt::block_size_at, memo::fpt::new_block_size, 2);
  }
  std::filesystem::path temp = path;
  temp += ".tmp";
  // The bytes are synced under a temporary name before the rename, so `path` does not name a
  // half-written file. `file` goes out of scope before both the rename and the removal after a
  // failure.
  try {
    auto file = fs.create(temp);
    file->write_at(0, bytes);
    file->sync();
  } catch (...) {
    // The failure itself is what the caller must see.
    try {
      fs.remove(temp);
    } catch (...) {
    }
    throw;
  }
  fs.rename(temp, path);
  // The rename is a change to the folder, so the folder is synced as well.
  fs.sync_dir(path.parent_path());
}

void remove_other_memo_files(vfs& fs, const std::filesystem::path& table_path,
                             const std::filesystem::path& kept) {
  // Covers the candidate spellings of both extensions, the kept file's included; the loop passes
  // over that one by name. A mixed spelling such as "a.Fpt" beside "a.dbf" is not listed and
  // stays.
  std::vector<std::filesystem::path> others = companion_candidates(table_path, dbt_ext);
  for (const auto& p : companion_candidates(table_path, fpt_ext)) others.push_back(p);
  // Only names the folder really holds are removed: where the file system
  // ignores letter case, another spelling is the kept file itself.
  const std::filesystem::path folder = table_path.parent_path();
  bool removed = false;
  for (const folder_entry& e : fs.list_folder(folder.empty() ? "." : folder)) {
    if (e.folder || e.name == kept.filename().string()) continue;
    for (const auto& p : others) {
      if (e.name != p.filename().string()) continue;
      fs.remove(p);
      removed = true;
    }
  }
  // One sync after the loop covers all removals, and an unchanged folder needs none.
  if (removed) fs.sync_dir(folder);
}

}  // namespace balnex::store
