// table_layout: a table file's structure as read from (or made for) its
// header, checked once so that record access needs no further checks.
//
// parse_layout is the only reader of a foreign header: it accepts the
// versions of dbf_header.h and refuses, with a store_error naming the file
// and the fault, anything whose fields would not fit the records it
// describes. derive_layout makes the header of a new or restructured table.
// Called by the table code only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "routines/codepage.h"
#include "store/table/dbf_header.h"
#include "store/table/field_def.h"

namespace balnex::store {

// The kind of file a new table is made as. With memo fields, each kind has
// its memo form: dBASE III version 0x83 with a .dbt; FoxPro 2.x version
// 0xF5 with an .fpt; Visual FoxPro 0x30 with the memo flag and an .fpt.
// Without memo fields the first two are version 0x03.
enum class table_kind {
  dbase3,
  foxpro2,
  visual_foxpro,  // with the 263-byte backlink area; memo fields 4 bytes wide
};

struct table_layout {
  std::string file;                     // for messages
  std::vector<std::byte> header_bytes;  // the whole header region, backlink included
  dbf::header head;
  std::vector<field_slot> fields;
  std::vector<std::uint8_t> field_flags;  // descriptor byte 18
  std::vector<std::string> upper_names;
  code_page page = code_page::cp1250;
  std::vector<char> blank_record;  // an active record with every field empty

  std::uint32_t header_length() const { return head.header_length; }
  std::uint32_t record_length() const { return head.record_length; }
  std::size_t descriptor_count() const { return fields.size(); }
  // Index of the field with this name, compared without letter case.
  std::optional<std::size_t> find(std::string_view name) const;
};

// header_region: the file's first min(file size, declared_header_length)
// bytes. Throws store_error for every structural fault.
table_layout parse_layout(std::span<const std::byte> header_region, std::uint64_t file_size,
                          const std::string& file);

// The header length a file must hold, from its first 32 bytes (0 when the
// bytes are too few); the caller reads that much and calls parse_layout.
std::uint32_t declared_header_length(std::span<const std::byte> first_bytes);

// A field whose bytes are a block number in the table's memo file.
bool is_memo_field(const field_def& f);
bool has_memo_fields(const table_layout& l);

// A layout for `defs`. Without a base: a new table of `kind` (language
// 0xC8, the version and flags of table_kind, the header terminator, and
// for Visual FoxPro the empty backlink); a memo field must be 10 wide (4 in
// Visual FoxPro). With a base, `kind` is not used and the version,
// language, flags (less the structural-index bit), the bytes after the
// descriptors (Visual FoxPro's backlink) and, for each field whose
// source_of entry names a base field, that field's descriptor bytes are
// kept. Throws std::invalid_argument for a field the format cannot hold.
table_layout derive_layout(const table_layout* base, std::span<const field_def> defs,
                           std::span<const std::optional<std::size_t>> source_of,
                           const std::string& file, table_kind kind = table_kind::dbase3);

// How many records a file really holds. The header's count is trusted only
// as far as whole records lie in the file: a count beyond the file (a cut
// or half-written file) gives the whole records present, the cut record
// being lost. A count behind the file (a writer that stopped between
// writing a record and counting it) is no reason to lose records: whole
// records past it are records, as long as each begins with a deletion flag
// (blank or '*'); the first that does not (the end-of-file byte, zeros)
// ends the records. Reading never goes past either bound.
struct record_count_check {
  std::uint32_t header_count = 0;
  std::uint32_t records_in_file = 0;  // the records the table holds
  std::uint64_t cut_bytes = 0;        // bytes after them that are no record (the EOF byte excluded)
  bool consistent() const { return header_count == records_in_file && cut_bytes == 0; }
};
// last_byte: the file's last byte, to tell the end-of-file mark from a cut
// record; flag_of(n): the first byte of record n, asked only for records
// past the header's count.
record_count_check check_record_count(const table_layout& layout, std::uint64_t file_size,
                                      std::byte last_byte,
                                      const std::function<std::byte(std::uint32_t)>& flag_of);

}  // namespace balnex::store
