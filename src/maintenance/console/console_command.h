// console_command: the maintenance command language of the service console
// (dbu) and the table-change runner (c128), as parsed commands.
//
// The language is the program's own, described for maintainers in
// docs/console-commands.md. It is deliberately small: every command works
// on one of the program's tables named by a bare name (letters, digits and
// "_"), found only by the engine's table lookup, or opens one of the
// program's windows by its registered name. Nothing in the language names
// a path, a program or a shell, so no command line can reach them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "routines/date.h"
#include "routines/decimal.h"

namespace balnex::maintenance::console {

// A literal of a condition or of REPLACE ... WITH.
struct literal {
  enum class kind { text, number, date, logical };
  kind type = kind::text;
  std::string text;  // UTF-8, kind text
  Decimal number;
  Date date;
  bool logical = false;
};

enum class compare_op { eq, ne, lt, le, gt, ge };

// A condition: field comparisons joined by AND, OR and NOT.
struct condition {
  enum class kind { compare, and_, or_, not_ };
  kind type = kind::compare;
  std::string field;  // compare
  compare_op op = compare_op::eq;
  literal value;
  std::unique_ptr<condition> left, right;  // and_, or_; not_ uses left
};

enum class verb {
  help,       // SUGO / HELP
  structure,  // STRUCTURE t
  count,      // COUNT t [FOR c]
  list,       // LIST t [FOR c]
  replace,    // REPLACE t field WITH value [FOR c]
  delete_,    // DELETE t [FOR c]
  recall,     // RECALL t [FOR c]
  pack,       // PACK t
  reindex,    // REINDEX t
  add_column, // ADD COLUMN t field type width [decimals]
  widen,      // WIDEN t field width
  open_window // OPEN name
};

struct command {
  verb what = verb::help;
  std::string table;  // the bare table name, or the window name for OPEN
  std::string field;  // replace, add_column, widen
  literal value;      // replace
  char column_type = 'C';
  int width = 0;
  int decimals = 0;
  std::shared_ptr<const condition> where;  // null: every record
};

// The result of parsing: the command, or the error message in Hungarian.
struct parse_result {
  std::optional<command> parsed;
  std::string error;
};

parse_result parse_command(std::string_view line);

// The text of the help command: one line per command.
const std::vector<std::string>& command_help();

}  // namespace balnex::maintenance::console
