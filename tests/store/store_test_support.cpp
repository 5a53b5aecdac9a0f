/*
 * Builds table and memo files as byte strings, so the tests control each header byte, and supplies
 * a fixed date through the table options. A dbf_image's bytes() takes both lengths from
 * header_length() and record_length(), so the three must agree on widths and on which versions
 * carry a backlink. The memo builders round each text up to whole blocks and put a 512-byte header
 * in front.
 */
#include "store/store_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>

namespace balnex::store::testing {

Date test_day() { return *Date::from_ymd(2024, 10, 25); }

table_options test_options(table_options o) {
  o.today = test_day;
  return o;
}

std::vector<std::byte> to_bytes(std::string_view s) {
  const auto* p = reinterpret_cast<const std::byte*>(s.data());
  return {p, p + s.size()};
}

std::string to_string(const std::vector<std::byte>& b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Three fields give 32 + 96 + 1 = 129 bytes; the three versions tested here add 263 more.
std::size_t dbf_image::header_length() const {
  bool vfp = version == 0x30 || version == 0x31 || version == 0x32;
  return 32 + 32 * fields.size() + 1 + (vfp ? 263 : 0);
}

std::size_t dbf_image::record_length() const {
  // The count starts at 1 for the deletion flag. A C field's decimals serve as the high byte of
  // its width: length 44 with decimals 1 is 300.
  std::size_t n = 1;
  for (const auto& f : fields)
    n += static_cast<std::size_t>(f.length + (f.type == 'C' ? 256 * f.decimals : 0));
  return n;
}

std::string dbf_image::bytes() const {
  const bool vfp = version == 0x30 || version == 0x31 || version == 0x32;
  std::string out(32, '\0');
  auto put16 = [&](std::size_t at, std::size_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&](std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  out[0] = static_cast<char>(version);
  // Year less 1900, month and day, the same date as test_day().
  out[1] = 124;
  out[2] = 10;
  out[3] = 25;
  put32(out, 4,
        static_cast<std::uint32_t>(count < 0 ? static_cast<long long>(records.size()) : count));
  put16(8, header_length());
  put16(10, record_length());
  out[28] = static_cast<char>(flags);
  out[29] = static_cast<char>(language);
  // The first field starts at 1, behind the deletion flag.
  std::uint32_t offset = 1;
  for (const auto& f : fields) {
    std::string d(32, '\0');
    d.replace(0, std::min<std::size_t>(f.name.size(), 11), f.name.substr(0, 11));
    d[11] = f.type;
    if (vfp) put32(d, 12, offset);
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    d[18] = static_cast<char>(f.flags);
    out += d;
    offset += static_cast<std::uint32_t>(f.length + (f.type == 'C' ? 256 * f.decimals : 0));
  }
  out += '\x0D';
  if (vfp) out += std::string(263, '\0');
  for (const auto& r : records) out += r;
  if (end_of_file) out += '\x1A';
  return out;
}

std::string le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i)
    s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string be32(std::uint32_t v) {
  std::string s = le32(v);
  return {s.rbegin(), s.rend()};
}

std::string fpt_file(const std::vector<std::string>& texts, std::uint16_t block_size) {
  std::string body;
  for (const auto& t : texts) {
    std::string block = be32(1) + be32(static_cast<std::uint32_t>(t.size())) + t;
    // Rounds up to whole blocks, the 8-byte block head included: with 64-byte blocks a text of 56
    // bytes takes one, of 57 bytes two.
    block.resize((block.size() + block_size - 1) / block_size * block_size, '\0');
    body += block;
  }
  // The next free block, counted from the start of the file: with no texts and 64-byte blocks it
  // is 8.
  const auto next = static_cast<std::uint32_t>((512 + body.size()) / block_size);
  std::string header = be32(next) + std::string(2, '\0');
  header += static_cast<char>(block_size >> 8);
  header += static_cast<char>(block_size & 0xFF);
  header.resize(512, '\0');
  return header + body;
}

std::string dbt_file(const std::vector<std::string>& texts) {
  std::string body;
  for (const auto& t : texts) {
    std::string block = t + "\x1A\x1A";
    block.resize((block.size() + 511) / 512 * 512, '\0');
    body += block;
  }
  // Block 0 is the header, so the next free block is one more than the blocks used by texts.
  std::string header = le32(static_cast<std::uint32_t>(1 + body.size() / 512));
  header.resize(512, '\0');
  header[16] = '\x03';
  return header + body;
}

}  // namespace balnex::store::testing
