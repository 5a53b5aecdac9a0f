/*
 * Small lookups shared by the data check's windows, each trying its sources in a fixed order, and
 * the message for a refused rewrite.
 */
#include "settlement/check/viewer_support.h"

#include <QApplication>
#include <QMainWindow>

#include "settlement/check/check_messages.h"
#include "settlement/write_refusal.h"
#include "store/cursor/work_area.h"

namespace balnex::settlement::check {

std::filesystem::path program_folder_of(const shell::form_context& ctx) {
  if (!ctx.env.fokonyvtar.empty()) return ctx.env.fokonyvtar;
  if (ctx.areas != nullptr) return ctx.areas->program_folder();
  return std::filesystem::current_path();
}

// The search starts at the window itself, so a main window passed in is returned as it is; a null
// window goes straight to the application's top-level windows.
QMainWindow* main_window_of(QWidget* window) {
  for (QWidget* w = window; w != nullptr; w = w->parentWidget())
    if (auto* main = qobject_cast<QMainWindow*>(w)) return main;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w)) return main;
  return nullptr;
}

void show_rewrite_refused(message_box& box, const std::system_error& refusal) {
  show_refused_write(box, rewrite_failed_text, refusal, "Hiba");
}

}  // namespace balnex::settlement::check
