/*
 * Puts the message up first, then lets the caller move or keep the focus.
 */
#include "prescriptions/leave_verdict.h"

namespace balnex::prescriptions {

bool show_verdict(message_box& mb, const leave_verdict& v) {
  if (v.kind != verdict::pass) mb.show(v.shown);
  return v.may_leave();
}

}  // namespace balnex::prescriptions
