// New, Modify, Save and Undo: the order of the steps, the transaction and
// the record lock around the edit, the controls and the record pointer.
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "editing/edit_messages.h"

namespace balnex::editing::testing {
namespace {

using strings = std::vector<std::string>;

TEST(new_record, appends_inside_a_transaction_and_unlocks_the_controls_as_built) {
  controller_fixture f({"A", "B"}, {true, false, true});
  f.controller.next();
  f.log.clear();
  f.hooks.actions["append_before_function"] = [&] {
    EXPECT_EQ(f.backend.current_key(), "") << "the blank record is current for the hook";
    EXPECT_TRUE(f.backend.in_transaction());
    EXPECT_EQ(f.buttons(), "NNNNNNNNNNNN") << "every button is off while the hook runs";
  };
  f.controller.new_record();

  // The transaction opens before the blank record is added, so a rollback can take the record away
  // again. The controls open only after the hook has agreed.
  EXPECT_EQ(f.log.only({"begin", "append", "append_before_function", "unlock controls",
                        "set_etc_control", "first focus"}),
            (strings{"begin", "append", "append_before_function", "unlock controls",
                     "set_etc_control", "first focus"}));
  // The states are those from before New: the pointer stood on B, the last of two records, so the
  // third and fourth letters are N.
  EXPECT_EQ(f.controller.saved_button_states(), "IINNIIIIIINN");
  // The number saved is that of B, record 2, and not that of the blank record, which is 3.
  EXPECT_EQ(f.controller.saved_record_number(), 2);
  EXPECT_TRUE(f.controller.aaaa_geteditmode());
  EXPECT_EQ(f.controller.state(), edit_state::append);
  EXPECT_EQ(f.buttons(), editing_buttons);
  EXPECT_EQ(f.view.controls, (std::vector<bool>{true, false, true}))
      << "a control built disabled stays disabled";
  EXPECT_TRUE(f.log.has("refresh"));
}

// The refusal comes when the blank record already exists as number 4. The rollback brings the
// count back to 3, which leaves the backend at end of file, so the controller itself has to go
// back to record 2 for B to be current again.
TEST(new_record, refused_by_its_hook_rolls_back_and_restores_the_buttons) {
  controller_fixture f({"A", "B", "C"});
  f.controller.next();
  const std::string before = f.buttons();
  f.hooks.answers["append_before_function"] = false;
  f.controller.new_record();
  EXPECT_EQ(f.log.only({"begin", "append", "rollback"}), (strings{"begin", "append", "rollback"}));
  // A refused New stops before the controls are touched, so there is nothing to lock again.
  EXPECT_FALSE(f.log.has("unlock controls"));
  EXPECT_FALSE(f.log.has("set_etc_control"));
  EXPECT_EQ(f.backend.record_count(), 3u);
  EXPECT_EQ(f.backend.current_key(), "B");
  EXPECT_EQ(f.buttons(), before);
  EXPECT_EQ(f.controller.state(), edit_state::browse);
  EXPECT_EQ(f.view.escape, button::cancel);
}

// The blank record is number 4 and the rollback removes it, leaving no valid position. Undo then
// uses the number saved by New, 2, to find B. B has a neighbour on both sides, so the first four
// letters of the button string are all I.
TEST(new_record, undo_returns_to_the_record_current_before_new) {
  controller_fixture f({"A", "B", "C"});
  f.controller.next();
  f.controller.new_record();
  f.controller.undo();
  EXPECT_FALSE(f.backend.in_transaction());
  EXPECT_EQ(f.backend.record_count(), 3u);
  EXPECT_EQ(f.backend.current_key(), "B");
  EXPECT_EQ(f.buttons(), "IIIIIIIIIINN");
  EXPECT_EQ(f.view.controls, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(f.controller.state(), edit_state::browse);
}

// There is no earlier record to return to here: the blank record is number 1, and after the
// rollback the count is 0 and the pointer is at end of file.
TEST(new_record, undo_on_an_empty_table_leaves_no_current_record) {
  controller_fixture f(std::vector<std::string>{});
  f.controller.new_record();
  EXPECT_EQ(f.backend.record_count(), 1u);
  // Clearing the focus first proves that the focus found at the end was set by Undo and not left
  // from before. The fake view throws when a disabled button gets the focus, so New must be
  // enabled by then.
  f.view.focus.reset();
  f.controller.undo();
  EXPECT_EQ(f.backend.record_count(), 0u);
  EXPECT_TRUE(f.backend.eof());
  EXPECT_EQ(f.buttons(), browse_no_record);
  EXPECT_EQ(f.view.focus, button::new_record);
}

// At end of file the backend's recno() is count + 1, here 2, which is the very number the blank
// record then takes. New therefore saves -1 for "no record", and Undo leaves the pointer at the
// end.
TEST(new_record, undo_from_the_end_of_the_table_stays_at_the_end) {
  controller_fixture f({"A"});
  f.backend.go_to(99);  // a search that found nothing
  f.controller.new_record();
  EXPECT_EQ(f.controller.saved_record_number(), -1);
  f.controller.undo();
  EXPECT_TRUE(f.backend.eof());
}

// A refusing after-hook must leave the edit open, so that the same record can be corrected and
// saved again without a second New.
TEST(save, refused_keeps_the_edit_and_accepted_commits_it) {
  controller_fixture f({"A", "B"});
  f.controller.new_record();
  // The blank record is the last row, so this stands in for typing its key. Z also sorts after A
  // and B, which makes the saved record the last in order and gives the N in the third and fourth
  // letters below.
  f.backend.rows().back().key = "Z";
  f.hooks.answers["append_after_function"] = false;
  f.controller.save();
  EXPECT_TRUE(f.backend.in_transaction());
  EXPECT_EQ(f.controller.state(), edit_state::append);
  EXPECT_EQ(f.buttons(), editing_buttons);

  f.hooks.answers["append_after_function"] = true;
  f.controller.save();
  EXPECT_FALSE(f.backend.in_transaction());
  EXPECT_EQ(f.backend.current_key(), "Z") << "the new record stays current";
  EXPECT_EQ(f.controller.state(), edit_state::browse);
  EXPECT_EQ(f.buttons(), "IINNIIIIIINN");
  // After an append the focus goes to New, while a saved Modify puts it on Modify.
  EXPECT_EQ(f.view.focus, button::new_record);
  EXPECT_EQ(f.view.escape, button::cancel);
  EXPECT_EQ(f.view.controls, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(f.backend.record_count(), 3u);
}

// Another desk changed the same record meanwhile: the user is told, the
// edit stays as it was, and Save again commits.
TEST(save, refused_for_another_desks_change_keeps_the_edit_and_saves_again) {
  // Both kinds of edit must survive a refused commit, and the state to keep differs, so it is read
  // after the edit has started.
  for (const bool append : {true, false}) {
    controller_fixture f({"A", "B"});
    append ? f.controller.new_record() : f.controller.modify();
    const edit_state editing = f.controller.state();
    // The fake refuses one commit and counts down to 0, so the second Save below goes through
    // without any change to the setup.
    f.backend.refused_commits = 1;
    f.mb.add_answer(mb_answer::ok);
    f.log.clear();
    f.controller.save();
    EXPECT_EQ(f.mb.texts(), (strings{save_conflict_message().text}));
    EXPECT_EQ(f.mb.messages().at(0).icon, mb_icon::exclamation);
    EXPECT_TRUE(f.backend.in_transaction());
    // The filter names "unlock" too, so an unlock after the refused commit would make the lists
    // differ.
    EXPECT_EQ(f.log.only({"commit refused", "unlock"}), strings{"commit refused"})
        << "the locks stay";
    EXPECT_EQ(f.controller.state(), editing);
    EXPECT_EQ(f.buttons(), editing_buttons);

    f.controller.save();
    EXPECT_FALSE(f.backend.in_transaction());
    EXPECT_EQ(f.controller.state(), edit_state::browse);
  }
}

// Another desk keeps the database's commit lock too long: Save says so
// and keeps the edit with its transaction and lock; a later Save commits.
TEST(save, a_commit_lock_kept_by_another_desk_is_told_and_keeps_the_edit) {
  for (const bool append : {true, false}) {
    controller_fixture f({"A", "B"});
    append ? f.controller.new_record() : f.controller.modify();
    const edit_state editing = f.controller.state();
    // A busy commit throws store_busy, where a conflict returns false. The controller has to catch
    // the exception and still leave the edit open.
    f.backend.busy = {"commit"};
    f.log.clear();
    EXPECT_NO_THROW(f.controller.save());
    EXPECT_EQ(f.mb.texts(), (strings{save_busy_message().text}));
    EXPECT_EQ(f.mb.messages().at(0).icon, mb_icon::exclamation);
    EXPECT_TRUE(f.backend.in_transaction());
    EXPECT_FALSE(f.log.has("unlock"));
    // New takes no record lock, so there is none to keep; Modify holds the lock on record 1.
    EXPECT_EQ(f.backend.locks().size(), append ? 0u : 1u);
    EXPECT_EQ(f.controller.state(), editing);
    EXPECT_EQ(f.buttons(), editing_buttons);

    f.backend.busy.clear();
    f.controller.save();
    EXPECT_FALSE(f.backend.in_transaction());
    EXPECT_EQ(f.controller.state(), edit_state::browse);
  }
}

// New, Modify and Delete meeting another desk: the commit lock kept there
// too long, or (Delete) a change there of what the delete takes with it.
// Told, and nothing is started or changed; New's defaults may take a
// unique value under the commit lock (a new prescription's serial).
TEST(another_desk, stops_new_modify_and_delete_which_change_nothing_and_say_so) {
  // A row gives the button to press, the calls that are busy, and, where they differ from the
  // defaults, the failing hook, the number of refused commits and the message expected.
  const struct {
    const char* name;
    button press;
    std::set<std::string> busy;
    bool busy_defaults = false;
    int refused_commits = 0;
    message told = busy_message();
  } cases[] = {
      {"New, begin", button::new_record, {"begin"}},
      {"New, its defaults", button::new_record, {}, true},
      {"Modify, lock", button::modify, {"lock"}},
      {"Modify, begin", button::modify, {"begin"}},
      {"Delete, lock", button::delete_record, {"lock"}},
      {"Delete, begin", button::delete_record, {"begin"}},
      {"Delete, commit", button::delete_record, {"commit"}},
      {"Delete, a change", button::delete_record, {}, false, 1, delete_conflict_message()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    controller_fixture f({"A", "B", "C"});
    f.controller.next();
    const std::string before = f.buttons();
    f.backend.busy = c.busy;
    f.backend.refused_commits = c.refused_commits;
    // This hook runs after the transaction has begun, the blank record is in and the controls are
    // unlocked, so all three have to be undone. The count goes from 3 to 4 and back, and the
    // pointer returns to B.
    if (c.busy_defaults)
      f.hooks.actions["set_etc_control"] = [] { throw store::store_busy("busy"); };
    f.mb.add_answer(mb_answer::yes);  // the delete's question
    EXPECT_NO_THROW(f.controller.press(c.press));
    ASSERT_FALSE(f.mb.texts().empty());
    // The last message is compared, because a delete can ask its question before the failure is
    // told.
    EXPECT_EQ(f.mb.texts().back(), c.told.text);
    EXPECT_EQ(f.mb.messages().back().icon, mb_icon::exclamation);
    EXPECT_FALSE(f.backend.in_transaction());
    // When begin is busy in Modify, the record lock is already held and the controls are open,
    // since begin is its last step. Both must be given back.
    EXPECT_TRUE(f.backend.locks().empty());
    EXPECT_EQ(f.controller.state(), edit_state::browse);
    EXPECT_EQ(f.buttons(), before);
    // Visible records are counted, since a deleted row stays in the fake's rows and record_count()
    // would not show the loss.
    EXPECT_EQ(f.backend.visible_count(), 3);
    EXPECT_EQ(f.backend.current_key(), "B");
    EXPECT_EQ(f.view.escape, button::cancel);
    EXPECT_EQ(f.view.controls, (std::vector<bool>{false, false, false}));
  }
}

// The boxes are checked first, so a hook never sees values that a box has refused.
TEST(save, runs_the_boxes_checks_before_its_hook_and_writes_nothing_when_one_refuses) {
  for (const bool append : {true, false}) {
    controller_fixture f({"A", "B"});
    append ? f.controller.new_record() : f.controller.modify();
    const edit_state editing = f.controller.state();
    f.view.boxes_pass = false;
    f.log.clear();
    f.controller.save();
    // The whole log is compared here, not a filtered one, so any further call would fail the test.
    EXPECT_EQ(f.log.calls, strings{"recheck boxes"}) << "no hook, no commit";
    EXPECT_TRUE(f.backend.in_transaction());
    EXPECT_EQ(f.controller.state(), editing);
    EXPECT_EQ(f.buttons(), editing_buttons);

    f.view.boxes_pass = true;
    f.log.clear();
    f.controller.save();
    const char* hook = append ? "append_after_function" : "modify_after_function";
    EXPECT_EQ(f.log.only({"recheck boxes", hook, "commit"}),
              (strings{"recheck boxes", hook, "commit"}));
    EXPECT_EQ(f.controller.state(), edit_state::browse);
  }
}

// The lock comes before the controls open, so nobody can type into a record that another user
// holds. next() has moved to B, hence "lock 2". Modify calls set_etc_control2 where New calls
// set_etc_control.
TEST(modify, locks_then_unlocks_the_controls_and_begins_the_transaction_last) {
  controller_fixture f({"A", "B"});
  f.controller.next();
  f.log.clear();
  f.controller.modify();
  EXPECT_EQ(f.log.only({"modify_before_function", "lock 2", "unlock controls", "set_etc_control2",
                        "first focus", "begin"}),
            (strings{"modify_before_function", "lock 2", "unlock controls", "set_etc_control2",
                     "first focus", "begin"}));
  EXPECT_EQ(f.controller.state(), edit_state::modify);
  // The edit mode is true only for an append. aaaa_restore_recnum() depends on it and leaves the
  // pointer alone after a Modify.
  EXPECT_FALSE(f.controller.aaaa_geteditmode());
  EXPECT_EQ(f.buttons(), editing_buttons);
  EXPECT_EQ(f.backend.locks(), std::set<std::uint32_t>{2});
  EXPECT_EQ(f.view.controls, (std::vector<bool>{true, false, true}));
}

// The hook is asked before the lock is tried, so a refusal leaves nothing to release.
TEST(modify, refused_by_its_hook_takes_no_lock) {
  controller_fixture f;
  f.hooks.answers["modify_before_function"] = false;
  f.controller.modify();
  EXPECT_EQ(f.log.calls, strings{"modify_before_function"});
  EXPECT_EQ(f.controller.state(), edit_state::browse);
}

TEST(modify, and_delete_report_a_record_locked_elsewhere_and_change_nothing) {
  for (bool deleting : {false, true}) {
    controller_fixture f({"A", "B"});
    // A record held elsewhere makes lock_current() return false. That is a different path from a
    // busy commit lock, which throws, and it has its own message and the stop icon.
    f.backend.held_elsewhere = {1};
    const std::string before = f.buttons();
    deleting ? f.controller.delete_record() : f.controller.modify();
    ASSERT_EQ(f.mb.messages().size(), 1u);
    const message& m = f.mb.messages()[0];
    EXPECT_EQ(m.text, "A tétel használatban van. Kérem próbálja később!");
    EXPECT_EQ(m.title, "Hiba");
    EXPECT_EQ(m.icon, mb_icon::stop);
    EXPECT_EQ(m.buttons, mb_buttons::ok);
    EXPECT_EQ(f.controller.state(), edit_state::browse);
    EXPECT_FALSE(f.backend.in_transaction());
    EXPECT_FALSE(f.log.has("unlock controls"));
    EXPECT_EQ(f.buttons(), before);
    EXPECT_FALSE(f.backend.rows()[0].deleted);
  }
}

// No record was added, so position 2 is still valid after the rollback. The snapshot turns BB back
// into B, and the lock is released as well.
TEST(modify, undo_rolls_back_the_change_without_moving_the_pointer) {
  controller_fixture f({"A", "B", "C"});
  f.controller.next();
  f.controller.modify();
  f.backend.rows()[1].key = "BB";
  f.controller.undo();
  EXPECT_EQ(f.backend.current_key(), "B");
  EXPECT_EQ(f.backend.recno(), 2u);
  EXPECT_TRUE(f.backend.locks().empty());
  EXPECT_FALSE(f.backend.in_transaction());
  EXPECT_EQ(f.controller.state(), edit_state::browse);
  EXPECT_EQ(f.buttons(), "IIIIIIIIIINN");
}

// The commit must come before the unlock; in the other order another user could lock the record
// before the change is written.
TEST(modify, save_commits_before_the_lock_goes_and_focuses_modify) {
  controller_fixture f({"A", "B"});
  f.controller.modify();
  f.hooks.answers["modify_after_function"] = false;
  f.controller.save();
  EXPECT_EQ(f.controller.state(), edit_state::modify);
  EXPECT_EQ(f.backend.locks(), std::set<std::uint32_t>{1}) << "a refused Save keeps the lock";

  f.hooks.answers["modify_after_function"] = true;
  f.log.clear();
  f.controller.save();
  EXPECT_EQ(f.log.only({"modify_after_function", "commit", "unlock", "lock controls"}),
            (strings{"modify_after_function", "commit", "unlock", "lock controls"}));
  EXPECT_EQ(f.view.focus, button::modify);
  EXPECT_EQ(f.controller.state(), edit_state::browse);
  EXPECT_TRUE(f.backend.locks().empty());
}

// Save and Undo do nothing while browsing, and the browse buttons do nothing during an edit. The
// empty log shows that no hook, lock or transaction was reached.
TEST(edit_states, presses_that_do_not_belong_to_the_state_are_ignored) {
  controller_fixture f({"A", "B"});
  f.controller.save();
  f.controller.undo();
  EXPECT_TRUE(f.log.calls.empty());
  f.controller.new_record();
  f.log.clear();
  for (button b : {button::top, button::next, button::new_record, button::modify,
                   button::delete_record, button::find, button::print, button::cancel})
    f.controller.press(b);
  EXPECT_TRUE(f.log.calls.empty());
  EXPECT_EQ(f.controller.state(), edit_state::append);
}

// C is saved as record 3. With the edit mode false the restore does nothing and A stays current;
// with it true the pointer goes to 3. Once a row is removed the count is 2, so 3 no longer exists
// and the pointer stays on A.
TEST(record_number, is_restored_only_after_an_append_and_only_when_it_exists) {
  controller_fixture f({"A", "B", "C"});
  f.controller.last();
  f.controller.aaaa_save_recnum();
  f.controller.first();
  f.controller.aaaa_seteditmode(false);
  f.controller.aaaa_restore_recnum();
  EXPECT_EQ(f.backend.current_key(), "A");
  f.controller.aaaa_seteditmode(true);
  f.controller.aaaa_restore_recnum();
  EXPECT_EQ(f.backend.current_key(), "C");
  f.backend.rows().pop_back();  // the saved record number is now past the count
  // The pointer still stood on the removed record 3, so it is moved to a row that exists before
  // the restore is tried.
  f.controller.first();
  f.controller.aaaa_restore_recnum();
  EXPECT_EQ(f.backend.current_key(), "A");
}

}  // namespace
}  // namespace balnex::editing::testing
