// form_context: what every window of the program is handed when it opens:
// the program's globals, the message box and the clock.
//
// Start-up makes one and passes it to the menu, which passes it to every
// form it opens; tests make one over a test environment, a scripted
// message box and a fixed clock. The context does not own them. Qt-free.
#pragma once

#include "platform/clock.h"
#include "routines/environment.h"
#include "routines/message_box.h"

namespace balnex::shell {

struct form_context {
  environment& env;
  message_box& mb;
  platform::clock& clock;
};

}  // namespace balnex::shell
