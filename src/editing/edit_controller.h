// edit_controller: the record navigation and editing cycle of the
// controller unigomb, without Qt: the states Browse, Append and Modify,
// the button rules, the transaction and record lock around every edit and
// the hooks of the form.
//
// The unigomb widget owns one and calls press() for every click (or a
// form's override of a click does, before or after its own steps). The
// controller works on the table the backend has selected at that moment
// and talks to the screen only through edit_view, so the whole cycle runs
// in tests without a display.
//
// Promises:
//  - Browse: every input control recorded at start() is disabled; the
//    navigation buttons are enabled only where a move is possible; Find,
//    Modify, Delete and Print only on a record; New and Exit always.
//  - Append and Modify: only Save and Undo are enabled, Esc presses Undo,
//    each control has the state it had when the form was built (the form's
//    set_etc_control hooks adjust the rest).
//  - Everything between New and Save/Undo is inside one transaction; a
//    Modify holds the record lock until Save or Undo (and shows the record
//    as the lock read it); a Delete holds it until the end of the Delete.
//    Save first runs the blocking checks of every box of the form again
//    and then the form's check hook; either refusal writes nothing and
//    keeps both. A confirmed Delete removes the record and
//    what the form's delete_confirmed_function removes with it in one
//    transaction. Save commits before it lets the lock go.
//  - A press that does not belong to the current state is ignored.
//  - Another desk keeping the database's commit lock too long (store_busy
//    from the backend or a hook) is told and changes nothing: New and
//    Modify do not start (what New opened is rolled back), Delete deletes
//    nothing, and Save keeps the edit with its transaction and lock, so
//    that Save can be pressed again.
//  - Other exceptions from the backend or a hook pass through unchanged
//    (the error handler rolls back what is open); the Delete's own
//    transaction is rolled back before the exception leaves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editing/button_states.h"
#include "editing/buttons.h"
#include "editing/edit_backend.h"
#include "editing/edit_hooks.h"
#include "editing/edit_view.h"
#include "editing/enabled_states.h"
#include "routines/message_box.h"

namespace balnex::editing {

enum class edit_state { browse, append, modify };

class edit_controller {
 public:
  edit_controller(edit_backend& backend, edit_hooks& hooks, edit_view& view, message_box& mb);

  // Records and locks the form's controls, applies the button rules and
  // lets Esc press Exit. Call once, when the form's controls are built.
  void start();
  bool started() const { return started_; }

  // The controller's own click of a button.
  void press(button b);
  void first();
  void previous();
  void next();
  void last();
  void find();
  void print();
  void new_record();
  void modify();
  void delete_record();
  void save();
  void undo();
  void exit();

  edit_state state() const { return state_; }
  const button_states& buttons() const { return buttons_; }
  button escape_button() const { return escape_; }
  // For a form that enables or disables a button itself.
  void set_button_enabled(button b, bool enabled);

  // ---- The internal operations, by the names the forms know ----
  void aaaa_checkmovebutton();
  void aaaa_checketcbutton();
  void aaaa_save_enabled_properity();
  void aaaa_restore_enabled_properity();
  void aaaa_disabled_enabled_properity();
  void aaaa_save_recnum();
  void aaaa_restore_recnum();
  void aaaa_seteditmode(bool append) { editmode_modify_append_ = append; }
  bool aaaa_geteditmode() const { return editmode_modify_append_; }
  void aaaa_settaborder();
  // Calls the hook the code names with the selected work area and its
  // index tag remembered, then selects them again; the record pointer is
  // left where the hook put it.
  bool aaaa_checkprocedure(std::string_view code);

  // ---- State, for forms and tests ----
  std::int64_t saved_record_number() const { return saved_record_number_; }
  const std::string& saved_enabled_properity() const { return saved_enabled_.text(); }
  std::size_t aaaa_pointer_enabled_properity() const { return saved_enabled_.pointer(); }
  const selection_mark& saved_selection() const { return saved_selection_; }
  // The twelve button states New remembered (see button_states.h).
  const std::string& saved_button_states() const { return saved_button_states_; }

 private:
  bool on_record();
  void begin_action() { pending_focus_.reset(); }
  void show_buttons();
  // Focus on a button that may be enabled only by a rule that runs later
  // in the same action (New, by the other-button rule).
  void request_focus(button b);
  void edit_buttons();  // only Save and Undo
  void set_escape(button b);
  void back_to_browse(std::optional<button> focus_to);
  // One attempt at the current record's lock; false when it is held
  // elsewhere or the commit lock is kept elsewhere too long, either told.
  bool lock_or_tell();
  // Begins the transaction; false, told, when the commit lock is kept
  // elsewhere too long.
  bool begin_or_tell();
  // New after its transaction began: the blank record, its hooks, Append.
  void append_in_transaction();
  void save_edit(std::string_view check, button focus_to);
  void delete_locked_record();

  edit_backend& backend_;
  edit_hooks& hooks_;
  edit_view& view_;
  message_box& mb_;

  bool started_ = false;
  edit_state state_ = edit_state::browse;
  button_states buttons_;
  button escape_ = button::cancel;
  std::optional<button> pending_focus_;
  std::string saved_button_states_;
  bool editmode_modify_append_ = false;
  std::int64_t saved_record_number_ = -1;
  enabled_states saved_enabled_;
  selection_mark saved_selection_;
};

}  // namespace balnex::editing
