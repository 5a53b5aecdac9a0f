// Field and tag definitions: the shape of a table as the program declares it.
//
// A field_def is one column of a dBASE-form table; a tag_def is one index tag
// whose key is built from fields. The program's own tables are declared with
// these in schema.h; the table file and index code read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace balnex::store {

// The field type byte of the table file.
enum class field_type : char {
  character = 'C',
  numeric = 'N',
  date = 'D',
  logical = 'L',
  // Read and carried along, but not written by the program's own tables:
  floating = 'F',
  integer = 'I',
  currency = 'Y',
  datetime = 'T',
  memo = 'M',
  general = 'G',
  double_ = 'B',
  null_flags = '0',
};

struct field_def {
  std::string name;  // at most 10 characters, compared without letter case
  field_type type = field_type::character;
  int width = 1;
  int decimals = 0;
};

// A field as it lies in a record: offset from the record's start, the
// deletion flag being byte 0, so the first field is at offset 1.
struct field_slot {
  field_def def;
  int offset = 1;
};

// How a field enters a key.
enum class key_form {
  natural,    // text by Hungarian collation, number and date by value
  date_text,  // a date as its "yyyy.mm.dd" text (empty: "    .  .  ")
};

struct key_part {
  std::string field;
  key_form form = key_form::natural;
};

// A tag's key is the concatenation of its parts, as the text sorsz + cikk
// would be: parts made of text compare as one text.
struct tag_def {
  std::string name;  // at most 10 characters
  std::vector<key_part> parts;
  bool descending = false;
};

}  // namespace balnex::store
