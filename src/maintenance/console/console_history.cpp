/*
 * Keeps the list of commands in a table reached by a fixed alias; the object stores no open flag
 * of its own, so a table closed through the work areas counts as closed here too.
 */
#include "maintenance/console/console_history.h"

#include "store/cursor/table_lookup.h"
#include "store/cursor/work_area.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"

namespace balnex::maintenance::console {

void console_history::open() {
  if (is_open()) return;
  const store::table_def& def = store::table_definition("muvelet");
  const std::filesystem::path file = store::table_file(areas_.program_folder(), def);
  if (!store::find_path_nocase(areas_.files(), file)) store::create_table(areas_.files(), file, def);
  // Found by its path: a muvelet of a container or a subfolder is not ours.
  store::work_area& a = areas_.open(
      store::open_request(file.string(), std::string(history_alias), "muveletsor",
                          store::share_mode::exclusive));
  a.pointer().go_top();
}

void console_history::close() {
  if (is_open()) areas_.close(history_alias);
}

bool console_history::is_open() { return areas_.find(history_alias) != nullptr; }

store::cursor& console_history::pointer() { return areas_.area(history_alias).pointer(); }

int console_history::add(std::string_view command) {
  open();
  store::cursor& p = pointer();
  int next = 1;
  // The tag is descending, so the top record has the highest number: 41 on top gives 42, and an
  // empty table, where go_top returns false, gives 1.
  if (p.go_top()) next = int(p.number("sor").value_or(Decimal{}).round_to_integer()) + 1;
  p.append_blank();
  p.replace_number("sor", Decimal::from_integer(next));
  p.replace_text("muvelet", command);
  // The new record has the highest number, so the top is the record just added.
  p.go_top();
  return next;
}

void console_history::clear() {
  open();
  // With the records gone, the next add starts at 1 again.
  areas_.area(history_alias).table().zap();
  pointer().go_top();
}

}  // namespace balnex::maintenance::console
