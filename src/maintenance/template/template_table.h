// template_table: creating and opening the program's tables for the
// installation template and the demo installation.
//
// The one place where the template code makes or opens a table file: each
// is a tagged table, so every table comes out as the schema defines it
// (fields and index tags) and every record written keeps its tags current.
// Also the checked writers of record fields that the template code shares:
// a value that does not fit its field is a fault of the generator, not
// something to cut silently.
#pragma once

#include <filesystem>
#include <string_view>

#include "maintenance/template/sample_catalogue.h"
#include "routines/decimal.h"
#include "store/table/record_buffer.h"
#include "store/table/schema.h"
#include "store/index/tagged_table.h"

namespace balnex::maintenance {

using template_table = store::tagged_table;

// A new, empty table in `folder` with the definition's fields and tags; an
// existing table of that name (and its index) is replaced.
template_table create_template_table(const std::filesystem::path& folder,
                                     const store::table_def& def);
// An existing table of `folder`, for writing, with its tags.
template_table open_template_table(const std::filesystem::path& folder,
                                   const store::table_def& def);

// Field writers that throw std::length_error when the value does not fit.
void put_text(store::record_buffer& r, std::string_view field, std::string_view utf8);
void put_number(store::record_buffer& r, std::string_view field, Decimal value);
// The fields a fund catalogue entry shares with oep and cikkek records,
// under the same names (cikk … afa, erv).
void put_catalogue_entry(store::record_buffer& r, const oep_entry& e);
void put_text(template_table& t, std::uint32_t recno, std::string_view field,
              std::string_view utf8);
void put_number(template_table& t, std::uint32_t recno, std::string_view field, Decimal value);

}  // namespace balnex::maintenance
