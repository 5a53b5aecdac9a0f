/*
 * Translates the closing's note between its struct and a file of keyed lines. Writing and reading
 * mirror each other: the same keys, the same kind and the same folder for turning table paths into
 * relative ones and back. Reading is strict, because recovery acts on the result: a note with an
 * unknown state, a bad year, an incomplete unit line or no unit at all is refused with a
 * store_error.
 */
#include "maintenance/year_end/closing_note.h"

#include <string>

#include "masterdata/swap/swap_note.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;
using masterdata::note_line;
using masterdata::swap_note;

constexpr const char* kind = "balnex-evzaras 1";

// Writes "-" for an absent path so that the line still has a value; path_or_none turns it back
// into nullopt.
std::string optional_path(const std::optional<fs::path>& p) { return p ? p->string() : "-"; }

std::optional<fs::path> path_or_none(const std::string& word) {
  if (word == "-") return std::nullopt;
  return fs::path(word);
}

[[noreturn]] void damaged(const fs::path& path, const std::string& why) {
  throw store::store_error(
      path.string() + ": the note of an interrupted year-end closing cannot be read (" + why + ")");
}

}  // namespace

fs::path closing_note_path(const fs::path& folder) { return folder / "evzaras.jel"; }

void write_closing_note(store::vfs& files, const fs::path& folder, const closing_note& n) {
  swap_note note{kind, {}};
  note.add("state", {n.at == closing_note::state::switching ? "switching" : "preparing"});
  note.add("year", {std::to_string(n.year)});
  note.add("client", {optional_path(n.client_table)});
  note.add("folder", {optional_path(n.settlement_folder)});
  for (const masterdata::switch_unit& u : n.units) {
    // Each step adds two words, the live file and then its prepared file, so a unit with two steps
    // becomes one line of four words. read_closing_note depends on this order.
    std::vector<std::string> words;
    for (const masterdata::switch_step& s : u.steps) {
      words.push_back(masterdata::note_path(folder, s.live));
      words.push_back(masterdata::note_path(folder, s.staged));
    }
    note.add("unit", std::move(words));
  }
  masterdata::write_note(files, closing_note_path(folder), note);
}

std::optional<closing_note> read_closing_note(store::vfs& files, const fs::path& folder) {
  const fs::path path = closing_note_path(folder);
  const std::optional<swap_note> note = masterdata::read_note(files, path, kind);
  if (!note) return std::nullopt;
  closing_note n;
  try {
    const std::string& state = note->value("state");
    // Checked before the mapping below, which treats everything except "switching" as preparing
    // and would otherwise accept a garbled word.
    if (state != "preparing" && state != "switching") damaged(path, "unknown state " + state);
    n.at = state == "switching" ? closing_note::state::switching : closing_note::state::preparing;
    // stoi throws invalid_argument for text without a number and out_of_range for one too large.
    // Both are logic_errors, so the handler below reports them as a damaged note.
    n.year = std::stoi(note->value("year"));
    n.client_table = path_or_none(note->value("client"));
    n.settlement_folder = path_or_none(note->value("folder"));
  } catch (const std::logic_error& e) {  // std::stoi
    damaged(path, e.what());
  }
  for (const note_line* l : note->all("unit")) {
    // The words are read in pairs, so an odd count would make the loop below reach past the end of
    // the line.
    if (l->words.empty() || l->words.size() % 2 != 0) damaged(path, "a unit line is short");
    masterdata::switch_unit u;
    // Four words give two steps, at i = 0 and i = 2. The empty middle member is the aside, which
    // this closing does not use.
    for (std::size_t i = 0; i < l->words.size(); i += 2)
      u.steps.push_back({masterdata::from_note_path(folder, l->words[i]),
                         {},
                         masterdata::from_note_path(folder, l->words[i + 1])});
    n.units.push_back(std::move(u));
  }
  if (n.units.empty()) damaged(path, "it names no table");
  return n;
}

void remove_closing_note(store::vfs& files, const fs::path& folder) {
  masterdata::remove_note(files, closing_note_path(folder));
}

}  // namespace balnex::maintenance
