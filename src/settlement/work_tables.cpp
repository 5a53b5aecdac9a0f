/*
 * Rebuilds the work tables as empty .dbf files, opens those a run writes and appends refusal rows.
 * Every path goes through file_of(), so erasing and opening agree on the file whatever the letter
 * case of its name. open_work_tables() makes no table itself, so erase_work_tables() has to have
 * run in the folder first.
 */
#include "settlement/work_tables.h"

#include "platform/case_insensitive_paths.h"
#include "routines/decimal.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"

namespace balnex::settlement {
namespace {

namespace fs = std::filesystem;

constexpr const char* names[] = {"tbhiba", "tbfej", "tbforg", "tbforg6"};

fs::path file_of(const fs::path& folder, std::string_view name) {
  return platform::resolve_case(folder / (std::string(name) + ".dbf"));
}

store::table open(const fs::path& folder, std::string_view name, bool auto_flush = true) {
  store::table_options options;
  options.auto_flush = auto_flush;
  return store::table::open(store::posix_vfs(), file_of(folder, name), options);
}

}  // namespace

void erase_work_tables(const fs::path& folder) {
  for (const char* name : names) {
    const fs::path path = file_of(folder, name);
    // fs::remove() answers false for a missing file instead of throwing, so a folder without the
    // tables works too.
    fs::remove(path);
    store::create_table(store::posix_vfs(), path, store::table_definition(name));
  }
}

work_tables open_work_tables(const fs::path& folder, bool pecset6) {
  // The line table lands in the member tbforg under either file name.
  return {open(folder, "tbhiba"), open(folder, "tbfej"),
          open(folder, pecset6 ? "tbforg6" : "tbforg", false)};
}

void append_tbhiba(store::table& tbhiba, const tbhiba_row& row) {
  store::record_buffer r = tbhiba.new_record();
  r.set_number("HIBA", Decimal(row.hiba));
  r.set_text("SORSZAM", row.sorszam);
  r.set_date("DATUM", row.datum);
  r.set_text("FORGHELY", row.forghely);
  r.set_text("ORVOS", row.orvos);
  r.set_number("JOG", Decimal(row.jog));
  r.set_text("HIBAMEZO", row.hibamezo);
  tbhiba.append(r);
}

}  // namespace balnex::settlement
