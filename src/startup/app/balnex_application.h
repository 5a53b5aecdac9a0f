// balnex_application: the Qt application object of the program, which
// hands every exception that escapes an event handler (a key, a click, a
// timer, a slot) to ERRHAND instead of letting it unwind through Qt.
#pragma once

#include <QApplication>

namespace balnex::app {

class balnex_application : public QApplication {
 public:
  balnex_application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace balnex::app
