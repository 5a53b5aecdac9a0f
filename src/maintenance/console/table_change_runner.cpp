/*
 * Works through a command table one record at a time and returns one result row for each change it
 * considers. The command table stays open for exclusive use under its own alias during the whole
 * loop, while each table to change is held under a second alias only around its second and third
 * command. A row starts with status "-" and turns to "OK" only after all its commands have
 * returned. A failure ends the whole run as an exception, which closes both aliases on its way out
 * and drops the rows gathered so far.
 */
#include "maintenance/console/table_change_runner.h"

#include "store/cursor/table_lookup.h"
#include "store/cursor/work_area.h"

namespace balnex::maintenance::console {
namespace {

constexpr std::string_view list_alias = "c128_lista";

// Counts UTF-8 characters, not bytes: a byte of the form 10xxxxxx continues a character and is not
// counted. Cutting "tábla" to 2 stops at the "b" and returns the three bytes of "tá", so a letter
// is never split.
std::string cut(std::string s, std::size_t chars) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == chars) return s.substr(0, i);
  return s;
}

// Lets a command table do without the field: a missing "jel" reads as empty, which differs from
// "OK", so no record is skipped.
std::string field_or_empty(store::cursor& c, std::string_view field) {
  return c.table().find_field(field) ? c.text(field) : std::string();
}

// An empty command counts as done. A failed one throws, so the later commands of the record do not
// run.
void run_one(command_executor& commands, const std::string& line, const std::string& table,
             runner_row& row) {
  if (line.empty()) return;
  const command_outcome o = commands.run(line);
  if (!o.ok)
    throw runner_failure("A(z) " + table + " táblán a parancs nem sikerült: " + line + ": " +
                         o.message);
  if (!o.notice.empty()) row.notices.push_back(o.notice);
}

// Found as a bare name is (the container first, then the program folder
// and its subfolders), and only inside the program folder.
bool table_found(store::work_areas& areas, const std::string& name) {
  if (!is_console_table_name(name)) return false;
  const store::bare_lookup l =
      store::find_bare_table(areas.files(), name, areas.current_container(), areas.program_folder());
  return l.found.has_value();
}

}  // namespace

bool command_table_exists(store::work_areas& areas, std::string_view name) {
  if (!is_console_table_name(name)) return false;
  return store::find_path_nocase(areas.files(),
                                 areas.program_folder() / (std::string(name) + ".DBF"))
      .has_value();
}

std::vector<runner_row> run_table_changes(store::work_areas& areas, command_executor& commands,
                                          std::string_view name) {
  if (!command_table_exists(areas, name))
    throw runner_failure("Nincs " + std::string(name) + ".DBF");
  const std::filesystem::path file = *store::find_path_nocase(
      areas.files(), areas.program_folder() / (std::string(name) + ".DBF"));
  store::work_area& list =
      areas.open(store::open_request(file.string(), std::string(list_alias), {},
                                     store::share_mode::exclusive));
  std::vector<runner_row> rows;
  try {
    store::cursor& c = list.pointer();
    for (bool more = c.go_top(); more && !c.eof(); more = c.skip(1)) {
      const std::string filenev = c.text("filenev");
      if (filenev.empty() || field_or_empty(c, "jel") == "OK") continue;
      const std::string m1 = c.text("muvelet1"), m2 = c.text("muvelet2"), m3 = c.text("muvelet3");
      // Only the shown text is cut; the commands run in full. The stars stay for empty commands,
      // so a lone second command X shows as "*X*".
      runner_row row{cut(filenev, 40), 0, cut(m1 + "*" + m2 + "*" + m3, 100), "-", {}};
      if (table_found(areas, filenev)) {
        run_one(commands, m1, filenev, row);
        store::work_area* open = nullptr;
        try {
          open = &areas.open(
              store::open_request(filenev, std::string(runner_alias), {}, store::share_mode::exclusive));
        } catch (const store::store_error& e) {
          throw runner_failure("A(z) " + filenev + " tábla nem nyitható meg kizárólagosan: " +
                               e.what());
        }
        // Counted after the first command and before the other two, so records they add or remove
        // do not show in it.
        row.records = int(open->table().record_count());
        try {
          run_one(commands, m2, filenev, row);
          run_one(commands, m3, filenev, row);
        } catch (...) {
          // The alias must be free again before the exception leaves; the outer handler closes
          // only the command table.
          areas.close(runner_alias);
          throw;
        }
        areas.close(runner_alias);
        row.status = "OK";
      }
      rows.push_back(std::move(row));
    }
  } catch (...) {
    areas.close(list_alias);
    throw;
  }
  areas.close(list_alias);
  return rows;
}

}  // namespace balnex::maintenance::console
