// form_context: what every window of the program is handed when it opens:
// the program's globals, the message box, the clock, and the services the
// forms reach the tables and the system through.
//
// Start-up makes one and passes it to the menu, which passes it to every
// form it opens; tests make one over a test environment, a scripted
// message box and a fixed clock. The context does not own them. Qt-free.
#pragma once

#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/process_launcher.h"
#include "routines/environment.h"
#include "routines/message_box.h"

namespace balnex::store {
class work_areas;
}

namespace balnex::shell {

struct form_context {
  environment& env;
  message_box& mb;
  platform::clock& clock;
  // Set by start-up; tests of windows that need no tables leave them empty.
  store::work_areas* areas = nullptr;               // the open tables (kinyit, becsuk)
  platform::process_launcher* launcher = nullptr;   // kulso_exe
  platform::drives* drives = nullptr;
};

}  // namespace balnex::shell
