/*
 * Detects a keyboard leave from the application's current mouse button state.
 */
#include "reports/windows/keyboard_leave.h"

#include <QGuiApplication>

namespace balnex::reports {

bool leaving_by_keyboard() { return QGuiApplication::mouseButtons() == Qt::NoButton; }

}  // namespace balnex::reports
