/*
 * Runs the separate recovery routines in a fixed order, first those of the program folder and then
 * those of a code folder; nothing is caught here, so a throw from the first call of a pair keeps
 * the second from running.
 */
#include "maintenance/interrupted_work.h"

#include "maintenance/backup/restore_run.h"
#include "maintenance/console/free_table_change.h"
#include "maintenance/year_end/year_end_closing.h"
#include "masterdata/company/prescription_pruning.h"

namespace balnex::maintenance {

void finish_interrupted_program_work(store::lock_vfs& files,
                                     const std::filesystem::path& program_folder, message_box& mb) {
  finish_interrupted_restore(files, program_folder, mb);
  console::finish_interrupted_console_changes(files, program_folder, mb);
}

void finish_interrupted_work(store::lock_vfs& files, const std::filesystem::path& code_folder,
                             message_box& mb) {
  masterdata::finish_interrupted_pruning(files, code_folder, mb);
  finish_interrupted_closing(files, code_folder, mb);
}

}  // namespace balnex::maintenance
