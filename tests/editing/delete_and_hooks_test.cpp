// Delete with its confirmation, and the hook dispatcher: the selection
// kept around every hook, find and print and their record pointer.
#include <gtest/gtest.h>

#include <stdexcept>

#include "controller_fixture.h"
#include "editing/hook_dispatch.h"

namespace balnex::editing::testing {
namespace {

using strings = std::vector<std::string>;

// Follows one confirmed deletion from the question to the new position, with checks made inside
// the hook as well as afterwards.
TEST(delete_record, confirmed_deletes_with_the_form_s_part_and_goes_to_the_first_record) {
  controller_fixture f({"A", "B", "C"});
  f.controller.last();
  // Queued before the call, because the scripted box has to have its answer when the question is
  // put.
  f.mb.add_answer(mb_answer::yes);
  f.hooks.actions["delete_confirmed_function"] = [&] {
    // Checked from inside the hook, since the transaction and the lock are gone once
    // delete_record() returns.
    EXPECT_TRUE(f.backend.in_transaction());
    EXPECT_EQ(f.backend.locks(), std::set<std::uint32_t>{3});
    f.backend.go_top();  // a careless hook moves over the main table
  };
  f.log.clear();
  f.controller.delete_record();

  // only() drops the calls not listed, so this fixes the order of these seven steps and ignores
  // others, such as refreshes. "delete 3" shows that the hook's move to the top did not change
  // which record is deleted.
  EXPECT_EQ(f.log.only({"delete_function", "lock 3", "begin", "delete_confirmed_function",
                        "delete 3", "commit", "unlock"}),
            (strings{"delete_function", "lock 3", "begin", "delete_confirmed_function", "delete 3",
                     "commit", "unlock"}));
  ASSERT_EQ(f.mb.messages().size(), 1u);
  const message& q = f.mb.messages()[0];
  EXPECT_EQ(q.text, "Valóban törölni kívánja a tételt?");
  EXPECT_EQ(q.title, "Törlés");
  EXPECT_EQ(q.icon, mb_icon::information);
  EXPECT_EQ(q.buttons, mb_buttons::yes_no);
  EXPECT_EQ(q.default_button, 2) << "No is the default";
  EXPECT_TRUE(f.backend.rows()[2].deleted);
  EXPECT_FALSE(f.backend.rows()[0].deleted);
  EXPECT_EQ(f.backend.current_key(), "A");
  // Two records are left and the pointer is on the first, so top and prev are off while next and
  // last are on.
  EXPECT_EQ(f.buttons(), "NNIIIIIIIINN");
  EXPECT_TRUE(f.backend.locks().empty());
}

TEST(delete_record, declined_keeps_the_record_current_and_unlocked) {
  controller_fixture f({"A", "B", "C"});
  f.controller.next();
  f.mb.add_answer(mb_answer::no);
  f.controller.delete_record();
  // Without a yes neither the transaction nor the confirmed hook is reached, so there is nothing
  // to undo.
  EXPECT_FALSE(f.log.has("begin"));
  EXPECT_FALSE(f.log.has("delete_confirmed_function"));
  EXPECT_EQ(f.backend.visible_count(), 3);
  EXPECT_EQ(f.backend.current_key(), "B");
  EXPECT_TRUE(f.backend.locks().empty());
  EXPECT_EQ(f.buttons(), "IIIIIIIIIINN");
}

TEST(delete_record, of_the_only_record_leaves_an_empty_table) {
  controller_fixture f({"A"});
  f.mb.add_answer(mb_answer::yes);
  f.controller.delete_record();
  // The deleted row is still stored, but the buttons and the focus are those of a table that
  // starts empty.
  EXPECT_EQ(f.buttons(), browse_no_record);
  EXPECT_EQ(f.view.focus, button::new_record);
}

TEST(delete_record, refused_by_its_hook_asks_nothing_and_locks_nothing) {
  controller_fixture f;
  f.hooks.answers["delete_function"] = false;
  f.controller.delete_record();
  // Compares the whole log and not a selection, so a lock, a transaction or a refresh after the
  // refusal would fail the test.
  EXPECT_EQ(f.log.calls, strings{"delete_function"});
  EXPECT_TRUE(f.mb.messages().empty());
}

TEST(delete_record, a_failing_delete_rolls_its_transaction_back) {
  controller_fixture f({"A", "B"});
  f.mb.add_answer(mb_answer::yes);
  // The hook changes "B" while the record being deleted is "A". The checks below therefore cover
  // both an undone change and a deletion that did not happen.
  f.hooks.actions["delete_confirmed_function"] = [&] {
    f.backend.rows()[1].key = "half-deleted";
    throw std::runtime_error("disk full");
  };
  // The exception reaches the caller, but only after the rollback and the release of the lock.
  EXPECT_THROW(f.controller.delete_record(), std::runtime_error);
  EXPECT_FALSE(f.backend.in_transaction());
  EXPECT_EQ(f.backend.rows()[1].key, "B");
  EXPECT_FALSE(f.backend.rows()[0].deleted);
  EXPECT_TRUE(f.backend.locks().empty());
}

TEST(hook_dispatch, restores_the_selection_and_tag_but_not_the_pointer) {
  controller_fixture f({"A", "B", "C"});
  f.hooks.actions["find_function"] = [&] {
    // Stands for a hook that leaves another table and tag selected; the dispatcher has to put back
    // main and key.
    f.backend.mark = {"lookup", "name"};  // the search window selects its own table
    f.backend.go_bottom();
  };
  f.controller.find();
  EXPECT_EQ(f.backend.mark, (selection_mark{"main", "key"}));
  EXPECT_EQ(f.controller.saved_selection(), (selection_mark{"main", "key"}));
  EXPECT_EQ(f.backend.current_key(), "C") << "the found record stays current";
  // The found record "C" is the last one, hence next and last are off.
  EXPECT_EQ(f.buttons(), "IINNIIIIIINN") << "navigation recomputed after the search";
}

TEST(hook_dispatch, a_find_that_finds_nothing_leaves_no_current_record) {
  controller_fixture f({"A", "B"});
  // There is no record 99 among two, so the pointer ends on none and the buttons match those of an
  // empty table although both records exist.
  f.hooks.actions["find_function"] = [&] { f.backend.go_to(99); };
  f.controller.find();
  EXPECT_EQ(f.buttons(), browse_no_record);
}

TEST(hook_dispatch, print_puts_the_pointer_back) {
  controller_fixture f({"A", "B", "C"});
  f.controller.next();
  // Moves to "C" just as a find might; for print the dispatcher goes back to "B", where the
  // pointer was before.
  f.hooks.actions["print_function"] = [&] { f.backend.go_bottom(); };
  f.controller.print();
  EXPECT_TRUE(f.log.has("print_function"));
  EXPECT_EQ(f.backend.current_key(), "B");
  EXPECT_TRUE(f.log.has("refresh"));
}

TEST(hook_dispatch, every_code_reaches_its_hook_and_an_unknown_code_is_a_fault) {
  call_log log;
  recording_hooks hooks(log);
  // A single refusal among the eight shows that call_hook() returns the hook's own answer and not
  // a constant.
  hooks.answers["modify_after_function"] = false;
  namespace dc = dispatch_code;
  const std::vector<std::pair<std::string_view, std::string>> table = {
      {dc::modify_before, "modify_before_function"}, {dc::modify_after, "modify_after_function"},
      {dc::append_before, "append_before_function"}, {dc::append_after, "append_after_function"},
      {dc::delete_check, "delete_function"},          {dc::delete_confirmed, "delete_confirmed_function"},
      {dc::find, "find_function"},                    {dc::print, "print_function"}};
  for (const auto& [code, hook] : table) {
    log.clear();
    EXPECT_EQ(call_hook(hooks, code), hook != "modify_after_function") << code;
    // The log is cleared for each code, so exactly one hook may have run, and it must be the one
    // paired with the code.
    EXPECT_EQ(log.calls, strings{hook}) << code;
  }
  // The trailing space makes the code unknown: codes are matched exactly, without trimming.
  EXPECT_THROW(call_hook(hooks, "Modositas elott "), std::invalid_argument);
  EXPECT_EQ(dc::modify_before, "Modositas elott");
  EXPECT_EQ(dc::append_before, "Uj tetel elott");
  EXPECT_EQ(dc::find, "Find button");
}

TEST(hook_dispatch, default_hooks_allow_everything) {
  edit_hooks defaults;
  // Lists the codes of the hooks asked before or after a step; the base class answers yes to each,
  // so a form overrides only what it wants to refuse.
  for (auto code : {dispatch_code::modify_before, dispatch_code::modify_after,
                    dispatch_code::append_before, dispatch_code::append_after,
                    dispatch_code::delete_check})
    EXPECT_TRUE(call_hook(defaults, code)) << code;
}

}  // namespace
}  // namespace balnex::editing::testing
