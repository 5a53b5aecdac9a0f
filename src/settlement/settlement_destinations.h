// Where the settlement files go after a run and for the e-report.
//
// After every run (trial runs too) the header and data files are written
// into the tb_path folder and, with the tbcre setting, copied to the root
// of drive C: after every old fej*.txt and frg*.txt there is deleted. For
// the e-report they are written into the company folder (e_lemez). Every
// file is written through platform::atomic_file; an existing file whose
// name differs only in letter case is replaced, not doubled. Folders come
// resolved from the caller (drive letters mapped: C:'s root is
// resolve_dos_path(drives, "C:\\"), a folder of the installation unless
// drives.map says otherwise). A folder or disk that refuses the files is
// reported here (write_refusal.h) and never thrown on.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "routines/date.h"
#include "routines/message_box.h"
#include "settlement/progress_sink.h"
#include "settlement/settlement_file_names.h"

namespace balnex::store {
class table;
}

namespace balnex::settlement {

struct written_files {
  std::filesystem::path header, data;
};

// Writes tbfej's and tbforg's files into `folder` under `names`, each
// between progress.begin("Másolás", its full path) and end().
written_files write_settlement_files(const std::filesystem::path& folder, const file_pair& names,
                                     store::table& tbfej, store::table& tbforg,
                                     progress_sink& progress = silent_progress());

struct run_destinations {
  std::string tbdb;  // settlements per month, as in ceg.tbdb
  Date datum1, datum2;
  std::filesystem::path tb_path;
  std::optional<std::filesystem::path> c_root;  // set when tbcre is on
};

// The run's own files. nullopt, with nothing written, when tbdb gives no
// period letter; the file writers report that (period_letter_error). A
// refusal shows "Sikertelen TB. elszámolás készítés!" with its reason: of
// the tb_path folder gives nullopt, of C: the tb_path files, which stand.
std::optional<written_files> write_run_files(const run_destinations& where, store::table& tbfej,
                                             store::table& tbforg, message_box& box);

// e_lemez: the e-report files into the company folder `tbutv`. Without a
// period letter shows period_letter_error and returns false. When both
// files exist afterwards, calls `store_serial` (ceg.tbsorsz = tbsorsz),
// shows "Sikeres TB. elszámolás készítés!" and returns true; otherwise
// shows "Sikertelen TB. elszámolás készítés!" (with the reason when the
// folder or disk refused) and returns false. Each file is written between
// progress.begin("Másolás", its full path) and end().
bool e_lemez(const run_destinations& period, const std::filesystem::path& tbutv,
             store::table& tbfej, store::table& tbforg, message_box& box,
             const std::function<void()>& store_serial,
             progress_sink& progress = silent_progress());

}  // namespace balnex::settlement
