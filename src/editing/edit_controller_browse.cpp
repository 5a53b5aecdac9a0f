// The Browse state's buttons: moves, find, print, delete and exit.
#include "editing/edit_controller.h"
#include "editing/edit_messages.h"
#include "editing/hook_dispatch.h"
#include "store/file/vfs.h"

namespace balnex::editing {

void edit_controller::first() {
  if (state_ != edit_state::browse) return;
  begin_action();
  backend_.go_top();
  aaaa_checkmovebutton();
  view_.refresh_form();
}

void edit_controller::previous() {
  if (state_ != edit_state::browse) return;
  begin_action();
  if (!backend_.bof()) backend_.skip(-1);
  aaaa_checkmovebutton();
  view_.refresh_form();
}

void edit_controller::next() {
  if (state_ != edit_state::browse) return;
  begin_action();
  if (!backend_.eof()) backend_.skip(1);
  aaaa_checkmovebutton();
  view_.refresh_form();
  // The button under the user's finger has just gone grey.
  if (!buttons_.enabled(button::next)) request_focus(button::prev);
}

void edit_controller::last() {
  if (state_ != edit_state::browse) return;
  begin_action();
  backend_.go_bottom();
  aaaa_checkmovebutton();
  view_.refresh_form();
  if (!buttons_.enabled(button::last)) request_focus(button::top);
}

void edit_controller::find() {
  if (state_ != edit_state::browse) return;
  begin_action();
  aaaa_checkprocedure(dispatch_code::find);
  aaaa_checkmovebutton();
  aaaa_checketcbutton();
}

void edit_controller::print() {
  if (state_ != edit_state::browse) return;
  begin_action();
  const std::uint32_t here = backend_.recno();
  aaaa_checkprocedure(dispatch_code::print);
  backend_.go_to(here);
  view_.refresh_form();
}

void edit_controller::exit() {
  if (state_ != edit_state::browse) return;
  view_.close_form();
}

void edit_controller::delete_record() {
  if (state_ != edit_state::browse || !on_record()) return;
  begin_action();
  if (!aaaa_checkprocedure(dispatch_code::delete_check)) return;
  if (!lock_or_tell()) return;
  if (mb_.show(delete_question()) == mb_answer::yes) {
    delete_locked_record();
  } else {
    backend_.unlock_records();
  }
  view_.refresh_form();
  aaaa_checkmovebutton();
  aaaa_checketcbutton();
  view_.refresh_form();
}

// The record and what the form deletes with it go together or not at all.
// Another desk keeping the commit lock too long (store_busy) leaves
// everything as it was, and says so.
void edit_controller::delete_locked_record() {
  const std::uint32_t locked = backend_.recno();
  if (!begin_or_tell()) {
    backend_.unlock_records();
    return;
  }
  try {
    aaaa_checkprocedure(dispatch_code::delete_confirmed);
    backend_.go_to(locked);  // the hook may have moved over the table
    backend_.delete_current();
    if (!backend_.commit()) {
      // Another desk changed what the delete takes with it: nothing goes.
      mb_.show(delete_conflict_message());
      backend_.rollback();
      backend_.unlock_records();
      return;
    }
  } catch (const store::store_busy&) {
    backend_.rollback();
    backend_.unlock_records();
    mb_.show(busy_message());
    return;
  } catch (...) {
    backend_.rollback();
    backend_.unlock_records();
    throw;
  }
  backend_.unlock_records();
  backend_.go_top();
}

}  // namespace balnex::editing
