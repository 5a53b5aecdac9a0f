// backup_messages: every text the backup and the restore show, in one
// place, so that the windows, the rules, the recovery at start and the
// tests use the same words.
#pragma once

#include <string>

#include "routines/message_box.h"

namespace balnex::maintenance {

message backup_choose_message();         // "Válasszon !"
message backup_folder_failed_message();  // "Mentés könyvtár létrehozása sikertelen!"
message backup_nothing_message();        // "Nincs menthető adat!"
message backup_result_message(const std::string& report);
// Another desk has `file` (relative to the program folder) open.
message backup_in_use_message(const std::string& file);
message backup_failed_message(const std::string& failure);

message restore_question();              // "Biztosan ?"
message restore_wrong_folder_message();  // "Nem megfelelő könyvtár"
message restore_nothing_message();       // "Nincs visszatölthető adat!"
message restore_exit_message();          // "A BALNEX program most kilép, kérem indítsa újra!"
message restore_in_use_message(const std::string& file);
message restore_failed_message(const std::string& failure);
message restore_unfinished_message(const std::string& failure);
// Told at the next start.
message restore_completed_message();
message restore_rolled_back_message();

}  // namespace balnex::maintenance
