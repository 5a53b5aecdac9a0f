// header_file: the data check's reading of a fund header file (tbfej) into
// the header record FEJ, and the header file built back from it for the
// header viewer's rewrite.
//
// Only the first 53 bytes count: the 51-character record and its CR LF.
// The ten fields are cut at their places (check_layouts.h); the record
// count is kept as the number it reads as (val_number.h). The file itself
// is only read. Qt-free.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "routines/message_box.h"
#include "settlement/check/check_layouts.h"

namespace balnex::settlement::check {

struct fej_record {
  // Each field's bytes as the file holds them (one byte per character,
  // code page 1250), at the field's width; the record count's text slot
  // stays empty, its value is tetdb.
  std::array<std::string, header_field_count> texts;
  std::int64_t tetdb = 0;
};

struct header_read {
  std::optional<fej_record> record;  // set when the file could be read
  std::optional<message> failure;    // otherwise: what the user is told
};

// Reads the file at `path`; messages name it as path.string().
header_read tbfej(const std::filesystem::path& path);
// The same over a file's bytes (its beginning is enough), for tests and
// fuzzing; `path` only goes into the messages.
header_read tbfej_bytes(std::string_view bytes, const std::string& path);

// The 54 bytes of the header file the record gives: each text cut or
// filled with blanks to its width, the record count zero-filled to six,
// CR LF and the byte 26.
std::string header_file_bytes(const fej_record& record);

}  // namespace balnex::settlement::check
