// keyboard_leave: whether the box being left is left by a key. The
// statements' date checks, and their next steps, run only then: a user who
// clicks elsewhere goes there unchecked, as these windows always did.
#pragma once

namespace balnex::reports {

// True while no mouse button is down: the kit's boxes are left by the
// mouse only from inside the press that moves the focus.
bool leaving_by_keyboard();

}  // namespace balnex::reports
