/*
 * Translates the state of a deletion into the lines of a swap_note and back, and ties that note to
 * one file name in the code folder. Writing goes through note_of, reading through read_note and
 * then parse, which throws store_error when the state, a number or a table is missing. Both
 * directions rely on the same word order in the table lines, so they must change together.
 */
#include "masterdata/company/pruning_marker.h"

#include <string>

#include "masterdata/swap/swap_note.h"

namespace balnex::masterdata {
namespace {

namespace fs = std::filesystem;

constexpr const char* kind = "balnex-forgtorl 1";

swap_note note_of(const fs::path& folder, const pruning_marker& m) {
  swap_note n{kind, {}};
  n.add("state", {m.state == pruning_state::switching ? "switching" : "preparing"});
  n.add("year", {std::to_string(m.first_year)});
  n.add("deleted", {std::to_string(m.deleted)});
  n.add("kept", {std::to_string(m.kept)});
  for (const pruned_files& t : m.tables) {
    // The name comes first, then the six files in the order in which parse fills its targets.
    std::vector<std::string> words{t.name};
    for (const fs::path* p :
         {&t.table, &t.index, &t.backup, &t.backup_index, &t.fresh, &t.fresh_index}) {
      // Paths are compared as spelled, so they must be built from the same folder value. The check
      // runs before write_note is called, so a stray path leaves an existing note as it was.
      if (p->parent_path() != folder)
        throw store::store_error(p->string() +
                                 ": the deletion of old prescriptions works on "
                                 "files of the code folder only");
      words.push_back(note_path(folder, *p));
    }
    n.add("table", std::move(words));
  }
  return n;
}

[[noreturn]] void damaged(const fs::path& path, const std::string& why) {
  throw store::store_error(path.string() +
                           ": the note of an interrupted deletion of old "
                           "prescriptions cannot be read (" +
                           why + ")");
}

std::uint32_t count_of(const fs::path& path, const swap_note& n, std::string_view key) {
  // stoul throws for text without a number; as a store_error the failure can be shown to the user
  // by pruning_run::failure, which lets other types pass.
  try {
    return static_cast<std::uint32_t>(std::stoul(n.value(key)));
  } catch (const std::exception&) {
    damaged(path, "no number for " + std::string(key));
  }
}

pruning_marker parse(const fs::path& folder, const fs::path& path, const swap_note& n) {
  pruning_marker m;
  // An unknown state is refused, not taken for "preparing": that would make the recovery drop the
  // fresh tables of a run that already counts as done.
  const note_line* state = n.find("state");
  if (state == nullptr || state->words.size() != 1 ||
      (state->words[0] != "preparing" && state->words[0] != "switching"))
    damaged(path, "no known state");
  m.state = state->words[0] == "switching" ? pruning_state::switching : pruning_state::preparing;
  m.first_year = static_cast<int>(count_of(path, n, "year"));
  m.deleted = count_of(path, n, "deleted");
  m.kept = count_of(path, n, "kept");
  for (const note_line* l : n.all("table")) {
    // One name and six files make 7 words, so words[i + 1] below ends at words[6].
    if (l->words.size() != 7) damaged(path, "a table line is short");
    pruned_files t;
    t.name = l->words[0];
    fs::path* targets[] = {&t.table,        &t.index, &t.backup,
                           &t.backup_index, &t.fresh, &t.fresh_index};
    for (std::size_t i = 0; i < 6; ++i) *targets[i] = from_note_path(folder, l->words[i + 1]);
    m.tables.push_back(std::move(t));
  }
  if (m.tables.size() != 3) damaged(path, "it is incomplete");
  return m;
}

}  // namespace

fs::path marker_path(const fs::path& folder) { return folder / "forgtorl.jel"; }

void write_marker(store::vfs& fs, const fs::path& folder, const pruning_marker& m) {
  write_note(fs, marker_path(folder), note_of(folder, m));
}

std::optional<pruning_marker> read_marker(store::vfs& fs, const fs::path& folder) {
  const fs::path path = marker_path(folder);
  const std::optional<swap_note> n = read_note(fs, path, kind);
  if (!n) return std::nullopt;
  return parse(folder, path, *n);
}

void remove_marker(store::vfs& fs, const fs::path& folder) { remove_note(fs, marker_path(folder)); }

}  // namespace balnex::masterdata
