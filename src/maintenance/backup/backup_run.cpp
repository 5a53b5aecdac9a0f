/*
 * Copies the program tables and the company folders into a working folder beside the target and
 * renames it once everything is in place. The run goes through fixed stages: close the session's
 * tables, take the hold, make the working folder, copy, sync, rename, release the hold and report.
 * Each early exit shows its message and sets its outcome, and those after the working folder is
 * made also remove it.
 */
#include "maintenance/backup/backup_run.h"

#include <system_error>

#include "maintenance/backup/backup_folders.h"
#include "maintenance/backup/backup_messages.h"
#include "maintenance/backup/data_hold.h"
#include "platform/case_insensitive_paths.h"
#include "platform/file_copy.h"
#include "platform/file_error_text.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;

// A file with no relative path to the program folder, such as one on another drive, is shown with
// its full path.
std::string shown(const fs::path& program_folder, const fs::path& file) {
  const fs::path r = file.lexically_relative(program_folder);
  return (r.empty() ? file : r).generic_string();
}

class backup_job {
 public:
  backup_job(const backup_services& with, const fs::path& location)
      : with_(with), program_(with.areas.program_folder()), location_(location) {}

  backup_result run() {
    backup_result r;
    if (location_.empty()) {
      with_.mb.show(backup_choose_message());
      r.outcome = backup_outcome::no_location;
      return r;
    }
    with_.areas.close_all();
    const std::vector<fs::path> entries = d_entries(program_);
    std::vector<fs::path> companies;
    // Only real folders go to the hold; d_entries may also return plain files.
    for (const fs::path& e : entries)
      if (is_company_entry(e) && fs::is_directory(e)) companies.push_back(e);

    data_hold::attempt held;
    try {
      held = data_hold::for_backup(with_.areas.files(), program_, companies,
                                   with_.areas.current_container());
    } catch (const store::store_error& failure) {
      with_.mb.show(backup_failed_message(failure.what()));
      r.outcome = backup_outcome::failed;
      return r;
    }
    if (!held.hold) {
      with_.mb.show(backup_in_use_message(shown(program_, held.refused)));
      r.outcome = backup_outcome::in_use;
      return r;
    }

    const std::string name = backup_folder_name(with_.clock.now());
    final_ = location_ / name;
    making_ = location_ / ("~" + name + ".tmp");
    if (!platform::make_folder(making_)) {
      with_.mb.show(backup_folder_failed_message());
      r.outcome = backup_outcome::folder_not_made;
      return r;
    }
    try {
      for (const char* table : {"balnex.dbf", "cegek.dbf"})
        if (const auto found = platform::find_existing(program_ / table))
          copy(*found, making_ / found->filename());
      if (entries.size() < 2) {
        drop_making();
        with_.mb.show(backup_nothing_message());
        r.outcome = backup_outcome::nothing_to_save;
        return r;
      }
      for (const fs::path& e : entries) {
        if (!is_company_entry(e)) continue;
        const fs::path into = making_ / e.filename();
        // Made even when the entry is a plain file: its folder then stays empty and the report
        // says "=NEM" for it.
        fs::create_directory(into);
        std::error_code ec;
        if (fs::is_directory(e, ec))
          for (const fs::path& f : platform::list_matching(e, "*"))
            if (is_company_file(f)) copy(f, into / f.filename());
        platform::sync_folder_entries(into);
        // The check reads the copy, not the source; a complete copy of D012 gives "012=SIKERES".
        r.report += code_of_entry(e) + (holds_required_files(into) ? "=SIKERES" : "=NEM") + "\n";
      }
      // The contents are synced before the rename and the parent after it, so the final name does
      // not reach the disk ahead of the entries it stands for.
      platform::sync_folder_entries(making_);
      fs::rename(making_, final_);
      platform::sync_folder_entries(location_);
    } catch (const std::system_error& failure) {
      drop_making();
      with_.mb.show(backup_failed_message(platform::file_failure_text(failure)));
      r.outcome = backup_outcome::failed;
      return r;
    }
    // The hold ends before the message box opens, so other desks can work while the operator reads
    // the report.
    held.hold.reset();
    with_.mb.show(backup_result_message(r.report));
    r.outcome = backup_outcome::done;
    r.folder = final_;
    return r;
  }

 private:
  void copy(const fs::path& from, const fs::path& to) {
    platform::copy_file_synced(from, to);
    if (with_.copied) with_.copied();
  }

  // Runs while another result is being told, so its own errors are ignored and cannot replace that
  // reason.
  void drop_making() noexcept {
    std::error_code ec;
    fs::remove_all(making_, ec);
  }

  const backup_services& with_;
  fs::path program_, location_, final_, making_;
};

}  // namespace

backup_result run_backup(const backup_services& with, const fs::path& location) {
  backup_job job(with, location);
  return job.run();
}

}  // namespace balnex::maintenance
