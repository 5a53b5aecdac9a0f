// New, Modify, Save and Undo: the edit inside its transaction.
#include "editing/edit_controller.h"
#include "editing/edit_messages.h"
#include "editing/hook_dispatch.h"
#include "store/file/vfs.h"

namespace balnex::editing {

// Another desk keeping the database's commit lock too long (store_busy)
// stops New before it starts, also when the form's defaults take a value
// unique across the desks under that lock (a new prescription's serial):
// the transaction is rolled back and the form stays in Browse.
void edit_controller::new_record() {
  if (state_ != edit_state::browse) return;
  begin_action();
  aaaa_seteditmode(true);
  aaaa_save_recnum();
  if (!begin_or_tell()) return;
  try {
    append_in_transaction();
  } catch (const store::store_busy&) {
    backend_.rollback();
    aaaa_restore_recnum();
    back_to_browse(std::nullopt);
    mb_.show(busy_message());
  }
}

void edit_controller::append_in_transaction() {
  backend_.append_blank();
  view_.refresh_form();

  saved_button_states_ = buttons_.state_string();
  buttons_.set_all(false);
  show_buttons();
  if (!aaaa_checkprocedure(dispatch_code::append_before)) {
    backend_.rollback();
    aaaa_restore_recnum();
    buttons_ = button_states::from_state_string(saved_button_states_);
    show_buttons();
    view_.refresh_form();
    return;
  }

  state_ = edit_state::append;
  edit_buttons();
  set_escape(button::undo);
  aaaa_restore_enabled_properity();
  hooks_.set_etc_control();
  aaaa_settaborder();
  view_.refresh_form();
}

void edit_controller::modify() {
  if (state_ != edit_state::browse || !on_record()) return;
  begin_action();
  if (!aaaa_checkprocedure(dispatch_code::modify_before)) return;
  if (!lock_or_tell()) return;
  // Locking read the record afresh; show what will be edited.
  view_.refresh_form();
  aaaa_restore_enabled_properity();
  state_ = edit_state::modify;
  edit_buttons();
  set_escape(button::undo);
  hooks_.set_etc_control2();
  aaaa_settaborder();
  aaaa_seteditmode(false);
  if (!begin_or_tell()) {
    backend_.unlock_records();
    back_to_browse(std::nullopt);
  }
}

void edit_controller::save() {
  if (state_ == edit_state::append) {
    save_edit(dispatch_code::append_after, button::new_record);
  } else if (state_ == edit_state::modify) {
    save_edit(dispatch_code::modify_after, button::modify);
  }
}

// A refused Save keeps the transaction and the record lock, so the user
// can correct the data or abandon the edit. The boxes' own checks come
// first: a check may depend on a box changed after it ran, or its box may
// never have been entered.
void edit_controller::save_edit(std::string_view check, button focus_to) {
  begin_action();
  if (!view_.recheck_boxes()) return;
  if (!aaaa_checkprocedure(check)) return;
  // Committed before the lock goes, so nobody can lock the record and
  // read it as it was before this edit. A commit refused for another
  // desk's change of the same record keeps the edit, as a refused check
  // does; the next Save writes over that change. So does a commit lock
  // that another desk keeps too long: the next Save tries again.
  bool committed = false;
  try {
    committed = backend_.commit();
  } catch (const store::store_busy&) {
    mb_.show(save_busy_message());
    return;
  }
  if (!committed) {
    mb_.show(save_conflict_message());
    return;
  }
  backend_.unlock_records();
  back_to_browse(focus_to);
}

void edit_controller::undo() {
  if (state_ == edit_state::browse) return;
  begin_action();
  backend_.rollback();
  backend_.unlock_records();
  aaaa_restore_recnum();
  back_to_browse(std::nullopt);
}

void edit_controller::back_to_browse(std::optional<button> focus_to) {
  state_ = edit_state::browse;
  aaaa_disabled_enabled_properity();
  aaaa_checkmovebutton();
  aaaa_checketcbutton();
  set_escape(button::cancel);
  if (focus_to) request_focus(*focus_to);
  view_.refresh_form();
}

}  // namespace balnex::editing
