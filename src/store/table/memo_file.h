// memo_file: the memo file beside a table with memo fields: the .dbt of a
// dBASE III table or the .fpt of a FoxPro 2.x or Visual FoxPro table
// (docs/memo-format.md). The table reads memo texts through it and makes
// the empty memo file of a new table with it.
//
// The engine reads memo texts but never writes them: a memo file is opened
// read-only, and no write of the table touches it (memo pointers are bytes
// of their record and move with it). Every read is bounded by the file's
// size at that moment, so a damaged or cut memo file gives a store_error,
// never a read past the file or an allocation larger than the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/file/vfs.h"

namespace balnex::store {

class memo_file {
 public:
  // The memo file of the table at `table_path` whose version byte is
  // `version`, found without regard to letter case. Throws store_error
  // naming the table when there is none, when its header is damaged, and
  // for dBASE IV memo files, which are not read.
  static memo_file open(vfs& fs, const std::filesystem::path& table_path, std::uint8_t version);

  // The bytes of the memo text that begins at `block`, in the table's code
  // page. Throws store_error naming the memo file, the block and the fault
  // when the block lies outside the file, the text runs past the file's
  // end, or the block holds a picture or object rather than text.
  // REQUIRES: block != 0 (0 is no memo).
  std::string read(std::uint32_t block);

  const std::filesystem::path& path() const { return path_; }

 private:
  enum class form { dbase3, foxpro };
  memo_file(std::filesystem::path path, std::unique_ptr<vfs_file> file, form f,
            std::uint32_t block_size);
  [[noreturn]] void damaged(std::uint32_t block, const std::string& what) const;
  std::string read_dbase3(std::uint32_t block, std::uint64_t size);
  std::string read_foxpro(std::uint32_t block, std::uint64_t size);

  std::filesystem::path path_;
  std::unique_ptr<vfs_file> file_;
  form form_;
  std::uint32_t block_size_;
};

// The block number in a memo field's bytes: 10 wide, ASCII digits with
// blanks before them (blanks only: 0); 4 wide (Visual FoxPro), uint32
// little-endian. nullopt when the bytes are neither.
std::optional<std::uint32_t> memo_block(std::string_view field_bytes);

// The memo file of a new table of `version`: ".dbt" for 0x83, otherwise
// ".fpt"; it goes beside the table, with the extension in the letter case
// of the table's.
std::string_view new_memo_extension(std::uint8_t version);
std::filesystem::path new_memo_path(const std::filesystem::path& table_path, std::uint8_t version);
// Writes the empty memo file of a table of `version` at `path`, through a
// temporary name that is synced and renamed.
void write_empty_memo_file(vfs& fs, const std::filesystem::path& path, std::uint8_t version);
// Removes the files of the table's memo names in the other spellings than
// `kept` (the other letter case of the extension, the other extension),
// which readers such as dbfread would otherwise take for its memo file.
void remove_other_memo_files(vfs& fs, const std::filesystem::path& table_path,
                             const std::filesystem::path& kept);

}  // namespace balnex::store
