// Helpers for the store tests: a fixed clock, byte conversions, a temporary
// folder, a byte-level builder of table files (for fixtures the engine
// must read but would not write itself) and a runner for the system Python.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "routines/date.h"
#include "store/table/table.h"

#include "support/python_runner.h"
#include "support/temp_folder.h"

namespace balnex::store::testing {

Date test_day();  // 2024.10.25, the "today" of every table the tests write
table_options test_options(table_options o = {});

std::vector<std::byte> to_bytes(std::string_view s);
std::string to_string(const std::vector<std::byte>& b);

using balnex::testing::temp_folder;

// One field descriptor as a writer of another program would put it.
struct raw_field {
  std::string name;
  char type = 'C';
  int length = 1;
  int decimals = 0;
  std::uint8_t flags = 0;
};

// A table file's bytes: 32-byte header, descriptors, 0x0D, for Visual
// FoxPro versions the 263-byte backlink (and field offsets), the records
// (each given whole, deletion flag first), and the end-of-file byte.
struct dbf_image {
  std::uint8_t version = 0x03;
  std::uint8_t language = 0xC8;
  std::uint8_t flags = 0;
  std::vector<raw_field> fields;
  std::vector<std::string> records;
  bool end_of_file = true;
  long long count = -1;  // the header's record count; -1: records.size()

  std::string bytes() const;
  std::size_t header_length() const;
  std::size_t record_length() const;
};

std::string le32(std::uint32_t v);
std::string be32(std::uint32_t v);

// An .fpt memo file with `block_size`-byte blocks: the texts one after
// another from the first block after the 512-byte header, each in as many
// blocks as it needs; the first text is at block 512 / block_size.
std::string fpt_file(const std::vector<std::string>& texts, std::uint16_t block_size = 64);
// A dBASE III .dbt memo file: the texts from block 1 on, each ended by two
// 0x1A bytes and taking as many 512-byte blocks as it needs.
std::string dbt_file(const std::vector<std::string>& texts);

using balnex::testing::run_python;
using balnex::testing::system_python_available;

}  // namespace balnex::store::testing
