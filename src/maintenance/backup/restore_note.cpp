/*
 * Translates a restore plan to and from the lines of a swap_note and gives the paths of the note
 * and the staging folder. File paths are written relative to the program folder and turned back on
 * reading, so the note does not depend on where that folder stands.
 */
#include "maintenance/backup/restore_note.h"

#include "masterdata/swap/swap_note.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;
using masterdata::from_note_path;
using masterdata::note_path;

constexpr const char* kind = "balnex-vissza 1";

}  // namespace

fs::path restore_note_path(const fs::path& program_folder) { return program_folder / "vissza.jel"; }

fs::path restore_staging(const fs::path& program_folder) {
  return program_folder / restore_staging_name;
}

void write_restore_note(store::vfs& files, const fs::path& program_folder, const restore_note& n) {
  masterdata::swap_note note{kind, {}};
  for (const fs::path& f : n.folders) note.add("folder", {note_path(program_folder, f)});
  // Steps are flattened: a unit of two steps gives two file lines, which read_restore_note returns
  // as two units of one step.
  for (const masterdata::switch_unit& u : n.units)
    for (const masterdata::switch_step& s : u.steps)
      note.add("file", {note_path(program_folder, s.live), note_path(program_folder, s.staged)});
  masterdata::write_note(files, restore_note_path(program_folder), note);
}

std::optional<restore_note> read_restore_note(store::vfs& files, const fs::path& program_folder) {
  const fs::path path = restore_note_path(program_folder);
  const auto note = masterdata::read_note(files, path, kind);
  if (!note) return std::nullopt;
  restore_note n;
  for (const masterdata::note_line* l : note->all("folder")) {
    // A wrong word count throws instead of skipping the line, because a partial list would leave
    // some files unreplaced.
    if (l->words.size() != 1)
      throw store::store_error(path.string() + ": a folder line of the restore note is damaged");
    n.folders.push_back(from_note_path(program_folder, l->words[0]));
  }
  for (const masterdata::note_line* l : note->all("file")) {
    if (l->words.size() != 2)
      throw store::store_error(path.string() + ": a file line of the restore note is damaged");
    // The empty middle path is the aside: the replaced file is not kept.
    n.units.push_back({{{from_note_path(program_folder, l->words[0]),
                         {},
                         from_note_path(program_folder, l->words[1])}}});
  }
  return n;
}

void remove_restore_note(store::vfs& files, const fs::path& program_folder) {
  masterdata::remove_note(files, restore_note_path(program_folder));
}

}  // namespace balnex::maintenance
