/*
 * Replaces the program's tables with those of a backup in two phases, with the restore note as the
 * dividing line. First the backup is copied to the staging folder and synced while the live tables
 * stay as they are; a failure here drops the staging folder. Then the session's tables and
 * container are closed, the files held, the plan written as a note and the staged files renamed
 * over the live ones. finish_interrupted_restore reads the same note and either completes the
 * renames or clears a staging folder that has none.
 */
#include "maintenance/backup/restore_run.h"

#include <system_error>

#include "maintenance/backup/backup_folders.h"
#include "maintenance/backup/backup_messages.h"
#include "maintenance/backup/data_hold.h"
#include "maintenance/backup/restore_note.h"
#include "platform/case_insensitive_paths.h"
#include "platform/file_copy.h"
#include "platform/file_error_text.h"
#include "store/container/container.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> files_in(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) out.push_back(e.path());
  return out;
}

// The live name of `name` in `folder`: the existing entry whatever its
// letter case, or the name as the backup spells it.
fs::path live_name(const fs::path& folder, const fs::path& name) {
  return platform::find_existing(folder / name).value_or(folder / name);
}

void drop_staging(const fs::path& program_folder) noexcept {
  std::error_code ec;
  const fs::path staging = restore_staging(program_folder);
  if (!fs::exists(staging, ec)) return;
  fs::remove_all(staging, ec);
  try {
    platform::sync_folder_entries(program_folder);
  } catch (...) {
    // The staging folder is gone; only its entry may come back after a power cut.
  }
}

// The renames of a note, then the staging folder and the note go. Run
// again after a kill anywhere, it ends in the same state.
void put_in_place(store::vfs& files, const fs::path& program, const restore_note& note,
                  const std::function<void()>& after_step = {}) {
  for (const fs::path& f : note.folders)
    if (!platform::make_folder(f))
      throw fs::filesystem_error("create folder", f,
                                 std::make_error_code(std::errc::permission_denied));
  masterdata::switch_units(files, note.units, after_step);
  drop_staging(program);
  // The note goes last. If it went first, a kill in between would leave a staging folder without a
  // note, and the next start would report the restore as rolled back although the files are
  // replaced.
  remove_restore_note(files, program);
}

std::string reason_of(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::system_error& failure) {
    return platform::file_failure_text(failure);
  } catch (const store::store_error& failure) {
    return failure.what();
  }
}

class restore_job {
 public:
  restore_job(const restore_services& with, const fs::path& backup, restore_scope scope)
      : with_(with),
        program_(with.areas.program_folder()),
        staging_(restore_staging(program_)),
        backup_(backup),
        scope_(scope) {}

  restore_outcome run() {
    if (with_.mb.show(restore_question()) != mb_answer::yes) return restore_outcome::declined;
    // An earlier restore must be settled first: stage() empties the staging folder, and a note
    // still on disk would then name files that are gone.
    finish_interrupted_restore(with_.areas.files(), program_, with_.mb);
    const std::vector<fs::path> entries = d_entries(backup_);
    for (const fs::path& e : entries)
      if (is_company_entry(e) && fs::is_directory(e) && chosen(e)) selected_.push_back(e);
    if (entries.empty() || selected_.empty()) {
      with_.mb.show(restore_nothing_message());
      return restore_outcome::nothing;
    }
    try {
      stage();
    } catch (...) {
      drop_staging(program_);
      with_.mb.show(restore_failed_message(reason_of(std::current_exception())));
      return restore_outcome::unreadable;
    }
    close_everything();
    const restore_outcome outcome = replace();
    with_.mb.show(restore_exit_message());
    // Set whatever replace() returned, because the container is closed by now and the program
    // cannot go on.
    with_.env.menukilep = true;
    return outcome;
  }

 private:
  bool chosen(const fs::path& entry) const {
    if (scope_ == restore_scope::all_codes) return true;
    const std::string& code = with_.env.tbkod;
    // An empty code would be found in every name and select all companies, so it selects none.
    return !code.empty() && entry.filename().string().find(code) != std::string::npos;
  }

  // A throw from the hook takes the same way as a real failure at that point, since each call runs
  // inside a try block.
  void reached(restore_point p) {
    if (with_.reached) with_.reached(p);
  }

  void copy(const fs::path& from, const fs::path& to) {
    platform::copy_file_synced(from, to);
    reached(restore_point::staged);
  }

  void stage() {
    // Leftovers of an earlier run would be planned as files of this backup, because plan() lists
    // whatever files it finds in the staging folder.
    drop_staging(program_);
    fs::create_directory(staging_);
    if (scope_ == restore_scope::all_codes)
      for (const fs::path& f : files_in(backup_)) copy(f, staging_ / f.filename());
    for (const fs::path& e : selected_) {
      const fs::path into = staging_ / e.filename();
      fs::create_directory(into);
      for (const fs::path& f : files_in(e)) copy(f, into / f.filename());
      // Folder entries are synced from the inside out, so that everything the note will name is on
      // the disk before the note is written.
      platform::sync_folder_entries(into);
    }
    platform::sync_folder_entries(staging_);
    platform::sync_folder_entries(program_);
  }

  // The program must end from here on: its container is closed.
  void close_everything() {
    with_.areas.close_all();
    if (store::container* c = with_.areas.current_container()) {
      // Detached before closing, so that the work areas do not point at a closed container.
      with_.areas.set_current_container(nullptr);
      c->close();
    }
  }

  restore_note plan() const {
    restore_note n;
    if (scope_ == restore_scope::all_codes)
      for (const fs::path& f : files_in(staging_))
        n.units.push_back({{{live_name(program_, f.filename()), {}, f}}});
    for (const fs::path& e : selected_) {
      const fs::path folder = live_name(program_, e.filename());
      // Missing folders go into the note, so a restore finished at the next start can make them
      // too.
      if (!fs::is_directory(folder)) n.folders.push_back(folder);
      // With "FORG.DBF" staged and "forg.dbf" live, the step replaces "forg.dbf", so no second
      // file in other letters appears.
      for (const fs::path& f : files_in(staging_ / e.filename()))
        n.units.push_back({{{live_name(folder, f.filename()), {}, f}}});
    }
    return n;
  }

  restore_outcome replace() {
    std::vector<fs::path> live;
    for (const fs::path& e : selected_) {
      const fs::path folder = live_name(program_, e.filename());
      // A company folder that does not exist yet has no tables or container to hold.
      if (fs::is_directory(folder)) live.push_back(folder);
    }
    restore_note note;
    std::optional<data_hold> hold;
    try {
      data_hold::attempt held = data_hold::for_restore(with_.areas.files(), program_, live,
                                                       scope_ == restore_scope::all_codes);
      if (!held.hold) {
        drop_staging(program_);
        const fs::path r = held.refused.lexically_relative(program_);
        with_.mb.show(restore_in_use_message((r.empty() ? held.refused : r).generic_string()));
        return restore_outcome::in_use;
      }
      // Moved out of the try block so that the hold lasts through the renames to the end of the
      // method.
      hold = std::move(held.hold);
      note = plan();
      write_restore_note(with_.areas.files(), program_, note);
    } catch (...) {
      failed_before_note();
      with_.mb.show(restore_failed_message(reason_of(std::current_exception())));
      return restore_outcome::failed;
    }
    try {
      reached(restore_point::switching);
      put_in_place(with_.areas.files().base(), program_, note,
                   [this] { reached(restore_point::renamed); });
      reached(restore_point::finished);
    } catch (...) {
      // Done from the note on: the next start finishes the renames.
      with_.mb.show(restore_unfinished_message(reason_of(std::current_exception())));
      return restore_outcome::unfinished;
    }
    return restore_outcome::done;
  }

  // A note that may be on disk names files that are still all staged:
  // finishing it is as good as dropping it, and cannot be half done here,
  // so it is dropped with the staging folder.
  void failed_before_note() noexcept {
    try {
      // The note goes before the staging folder; in the other order a kill between them would
      // leave a note naming missing files.
      remove_restore_note(with_.areas.files(), program_);
    } catch (...) {
      return;  // the next start finds the note and completes it
    }
    drop_staging(program_);
  }

 private:
  const restore_services& with_;
  fs::path program_, staging_, backup_;
  restore_scope scope_;
  std::vector<fs::path> selected_;
};

}  // namespace

restore_outcome run_restore(const restore_services& with, const fs::path& backup,
                            restore_scope scope) {
  restore_job job(with, backup, scope);
  return job.run();
}

restore_recovery finish_interrupted_restore(store::lock_vfs& files, const fs::path& program_folder,
                                            message_box& mb) {
  const std::optional<restore_note> note = read_restore_note(files, program_folder);
  if (!note) {
    std::error_code ec;
    if (!fs::exists(restore_staging(program_folder), ec)) {
      remove_restore_note(files, program_folder);  // a temporary note file, if any
      return restore_recovery::nothing;
    }
    // Without a note no rename had begun, so dropping the staging folder is enough to undo the
    // restore.
    drop_staging(program_folder);
    remove_restore_note(files, program_folder);
    mb.show(restore_rolled_back_message());
    return restore_recovery::rolled_back;
  }
  std::vector<fs::path> involved;
  for (const masterdata::switch_unit& u : note->units)
    for (const masterdata::switch_step& s : u.steps) {
      involved.push_back(s.live);
      involved.push_back(s.staged);
    }
  // Both sides of each rename are held until all are in place, then released before the message
  // waits for the operator.
  masterdata::held_files held(files, involved);
  put_in_place(files.base(), program_folder, *note);
  held.release();
  mb.show(restore_completed_message());
  return restore_recovery::completed;
}

}  // namespace balnex::maintenance
