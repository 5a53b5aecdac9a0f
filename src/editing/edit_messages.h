// edit_messages: the messages the controller shows itself: the record
// lock refused in Modify or Delete, the confirmation of a delete, a Save
// or a Delete refused because another desk changed the same record
// meanwhile, and an action that could not write because another desk kept
// the database's commit lock too long (store_busy). Qt-free.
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

// Delete: another desk changed what the delete takes with it meanwhile;
// nothing was deleted, and the user sees the record as it is now.
inline message delete_conflict_message() {
  return {"Egy másik munkahely időközben módosította a törlendő adatokat, ezért a tétel nem "
          "törlődött.\nKérem nézze meg a tételt, és ha kell, törölje ismét!",
          "Figyelem", mb_icon::exclamation, mb_buttons::ok, 1};
}

// Save: the edit stays open with everything typed, for a later Save.
inline message save_busy_message() {
  return {"Egy másik munkahely hosszabb ideje írja az adatbázist, ezért a mentés most nem "
          "sikerült.\nAz itt rögzített adatok megmaradtak: kérem később nyomja meg ismét a "
          "Mentés gombot!",
          "Figyelem", mb_icon::exclamation, mb_buttons::ok, 1};
}

// New, Modify and Delete: nothing was started or changed.
inline message busy_message() {
  return {"Egy másik munkahely hosszabb ideje írja az adatbázist, ezért a művelet most nem "
          "végezhető el.\nKérem próbálja később!",
          "Figyelem", mb_icon::exclamation, mb_buttons::ok, 1};
}

}  // namespace balnex::editing
