/*
 * Copies the rows read for the check into one of two tables, chosen by the record layout, and
 * flushes once after the last row.
 */
#include "settlement/check/check_tables.h"

#include "store/table/schema.h"
#include "store/table/table.h"
#include "store/table/table_files.h"

namespace balnex::settlement::check {

void store_check_rows(store::vfs& fs, const std::filesystem::path& folder, const data_layout& layout,
                      std::span<const std::string> rows) {
  for (const char* name : {"xtbforg", "xtbforg6"}) {
    const store::table_def& def = store::table_definition(name);
    store::table_options options;
    options.auto_flush = false;  // one write at the end, not one per row
    store::table t = store::table::create(fs, store::table_file(folder, def), def.fields, options);
    // This test stands after create on purpose to note: both tables are created on every call, but
    // only the one matching the layout receives rows.
    if ((name == std::string_view("xtbforg6")) != layout.pecset6) continue;
    store::record_buffer record = t.new_record();
    for (const std::string& row : rows) {
      record.set_all_fields(row);
      t.append(record);
    }
    t.flush();
  }
}

}  // namespace balnex::settlement::check
