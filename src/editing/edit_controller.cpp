/*
 * Works out which buttons are enabled and carries the table position, control states and focus
 * across an edit. press() hands a click to its action, and the actions call aaaa_checkmovebutton
 * and aaaa_checketcbutton to derive the buttons from the current position. Button changes reach
 * the view through show_buttons, which also settles a waiting focus request. start() has to come
 * before an edit, because unlocking replays the control states it recorded.
 */
#include "editing/edit_controller.h"

#include "editing/edit_messages.h"
#include "editing/hook_dispatch.h"
#include "store/file/vfs.h"

namespace balnex::editing {

edit_controller::edit_controller(edit_backend& backend, edit_hooks& hooks, edit_view& view,
                                 message_box& mb)
    : backend_(backend), hooks_(hooks), view_(view), mb_(mb) {}

void edit_controller::start() {
  // A second run would record the controls while they are locked, all "N", and later edits could
  // enable none of them.
  if (started_) return;
  started_ = true;
  begin_action();
  state_ = edit_state::browse;
  aaaa_save_enabled_properity();
  aaaa_checkmovebutton();
  aaaa_checketcbutton();
  set_escape(button::cancel);
}

void edit_controller::press(button b) {
  switch (b) {
    case button::top: return first();
    case button::prev: return previous();
    case button::next: return next();
    case button::last: return last();
    case button::find: return find();
    case button::new_record: return new_record();
    case button::modify: return modify();
    case button::delete_record: return delete_record();
    case button::save: return save();
    case button::undo: return undo();
    case button::print: return print();
    case button::cancel: return exit();
  }
}

void edit_controller::set_button_enabled(button b, bool enabled) {
  buttons_.set(b, enabled);
  show_buttons();
}

// ---- Rules ----

bool edit_controller::on_record() { return !backend_.bof() && !backend_.eof(); }

void edit_controller::aaaa_checkmovebutton() {
  if (!on_record()) {
    for (button b : {button::top, button::prev, button::next, button::last}) buttons_.set(b, false);
    show_buttons();
    // New may still be disabled here; the request then waits until aaaa_checketcbutton enables it
    // and shows the buttons.
    request_focus(button::new_record);
    return;
  }
  const std::uint32_t here = backend_.recno();
  backend_.skip(-1);
  const bool at_first = backend_.bof();
  // Each probe has to start from the same record. On record 3 of 3, skip(-1) lands on 2; without
  // this return skip(1) would land on 3, not at eof, and Next would stay enabled on the last
  // record.
  backend_.go_to(here);
  backend_.skip(1);
  const bool at_last = backend_.eof();
  backend_.go_to(here);
  buttons_.set(button::top, !at_first);
  buttons_.set(button::prev, !at_first);
  buttons_.set(button::next, !at_last);
  buttons_.set(button::last, !at_last);
  show_buttons();
}

void edit_controller::aaaa_checketcbutton() {
  const bool on = on_record();
  for (button b : {button::find, button::modify, button::delete_record, button::print})
    buttons_.set(b, on);
  buttons_.set(button::new_record, true);
  buttons_.set(button::cancel, true);
  buttons_.set(button::save, false);
  buttons_.set(button::undo, false);
  show_buttons();
}

void edit_controller::edit_buttons() {
  buttons_.set_all(false);
  buttons_.set(button::save, true);
  buttons_.set(button::undo, true);
  show_buttons();
}

void edit_controller::show_buttons() {
  view_.show_buttons(buttons_);
  // A waiting request is served once, by the first showing in which its button is enabled; until
  // then it stays pending.
  if (pending_focus_ && buttons_.enabled(*pending_focus_)) {
    const button b = *pending_focus_;
    pending_focus_.reset();
    view_.focus_button(b);
  }
}

void edit_controller::request_focus(button b) {
  if (buttons_.enabled(b)) {
    pending_focus_.reset();
    view_.focus_button(b);
  } else {
    pending_focus_ = b;
  }
}

void edit_controller::set_escape(button b) {
  escape_ = b;
  view_.set_escape_button(b);
}

// ---- Controls, record number, focus, hooks ----

void edit_controller::aaaa_save_enabled_properity() {
  saved_enabled_.clear();
  view_.record_and_lock_controls(saved_enabled_);
}

void edit_controller::aaaa_restore_enabled_properity() {
  // The previous edit left the read position past the last control, where next() answers false, so
  // without this every control would stay disabled.
  saved_enabled_.rewind();
  view_.unlock_controls(saved_enabled_);
}

void edit_controller::aaaa_disabled_enabled_properity() { view_.lock_controls(); }

void edit_controller::aaaa_save_recnum() {
  // At eof recno() is the record count + 1, a number the coming append could take, so -1 stands
  // for no record to return to.
  saved_record_number_ = backend_.eof() ? -1 : static_cast<std::int64_t>(backend_.recno());
}

void edit_controller::aaaa_restore_recnum() {
  // Only New sets the flag; after a Modify it is false and the position stays where the rollback
  // left it.
  if (!editmode_modify_append_ || saved_record_number_ == -1) return;
  if (saved_record_number_ > static_cast<std::int64_t>(backend_.record_count())) return;
  backend_.go_to(static_cast<std::uint32_t>(saved_record_number_));
}

void edit_controller::aaaa_settaborder() { view_.first_focus(); }

// ---- The backend's steps that another desk can stand in the way of ----

bool edit_controller::lock_or_tell() {
  try {
    if (backend_.lock_current()) return true;
    mb_.show(lock_failed_message());
  } catch (const store::store_busy&) {
    mb_.show(busy_message());
  }
  return false;
}

// False means no transaction is open, so callers do not roll back; Modify and Delete still have to
// release the record lock they took before.
bool edit_controller::begin_or_tell() {
  try {
    backend_.begin_transaction();
    return true;
  } catch (const store::store_busy&) {
    mb_.show(busy_message());
    return false;
  }
}

bool edit_controller::aaaa_checkprocedure(std::string_view code) {
  saved_selection_ = backend_.selection();
  const bool answer = call_hook(hooks_, code);
  // Only the area and its tag come back, not the record: Find relies on that, while Print and
  // Delete go back to their record themselves.
  backend_.reselect(saved_selection_);
  return answer;
}

}  // namespace balnex::editing
