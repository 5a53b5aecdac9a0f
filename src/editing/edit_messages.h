// edit_messages: the messages the controller shows itself: the record
// lock refused in Modify or Delete, the confirmation of a delete, and a
// Save refused because another desk changed the same record meanwhile.
// Qt-free.
#pragma once

#include "routines/message_box.h"
#include "store/container/commit_conflict.h"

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

// The store's own text: the other desk's change and what Save and Undo
// do now.
inline message save_conflict_message() { return store::commit_conflict::user_message(); }

}  // namespace balnex::editing
