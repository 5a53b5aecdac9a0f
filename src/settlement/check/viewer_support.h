// viewer_support: what the data check's windows share: the program folder
// the rewrites are built in, the main window the wide view works on, and
// the showing of a rewrite that a folder or disk refused.
#pragma once

#include <filesystem>
#include <system_error>

#include "shell/form_context.h"

class QMainWindow;
class QWidget;

namespace balnex::settlement::check {

// fokonyvtar, else the work areas' program folder, else the current folder.
std::filesystem::path program_folder_of(const shell::form_context& ctx);

// The program's main window: the first main window among the window's
// ancestors, else the first of the application's; null when there is none.
QMainWindow* main_window_of(QWidget* window);

// "Nem történt változtatás." with the reason (path and the system's
// answer) on the next line, stop icon, title "Hiba".
void show_rewrite_refused(message_box& box, const std::system_error& refusal);

}  // namespace balnex::settlement::check
