#include "startup/app/balnex_application.h"

#include <string>

#include "startup/errhand.h"

namespace balnex::app {
namespace {

// The routine for the error message: the class and name of the object
// whose event failed, and the event's type.
std::string failing_routine(QObject* receiver, QEvent* event) {
  std::string where = receiver != nullptr ? receiver->metaObject()->className() : "QObject";
  if (receiver != nullptr && !receiver->objectName().isEmpty())
    where += " " + receiver->objectName().toStdString();
  if (event != nullptr)
    where += " (esemény " + std::to_string(static_cast<int>(event->type())) + ")";
  return where;
}

}  // namespace

balnex_application::balnex_application(int& argc, char** argv) : QApplication(argc, argv) {}

bool balnex_application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ERRHAND(std::current_exception(), failing_routine(receiver, event));
  }
  return false;
}

}  // namespace balnex::app
