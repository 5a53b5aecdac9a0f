// edit_messages: the two messages the controller shows itself: the record
// lock refused in Modify or Delete, and the confirmation of a delete.
// Qt-free.
#pragma once

#include "routines/message_box.h"

namespace balnex::editing {

inline message lock_failed_message() {
  return {"A tétel használatban van. Kérem próbálja később!", "Hiba", mb_icon::stop,
          mb_buttons::ok, 1};
}

// No is the default button: only a deliberate Yes deletes.
inline message delete_question() {
  return {"Valóban törölni kívánja a tételt?", "Törlés", mb_icon::information, mb_buttons::yes_no,
          2};
}

}  // namespace balnex::editing
