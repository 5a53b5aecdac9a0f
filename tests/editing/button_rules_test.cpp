// The navigation-button and other-button rules, the focus after a move,
// Esc and Exit, and the two small state strings.
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "editing/button_states.h"
#include "editing/enabled_states.h"

namespace balnex::editing::testing {
namespace {

struct position_case {
  const char* name;
  std::vector<std::string> keys;
  int nexts;  // presses of Next after the start
  const char* buttons;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const position_case& c, std::ostream* os) { *os << c.name; }

class button_rule_test : public ::testing::TestWithParam<position_case> {};

TEST_P(button_rule_test, buttons_follow_the_position) {
  const auto& c = GetParam();
  controller_fixture f(c.keys);
  for (int i = 0; i < c.nexts; ++i) f.controller.next();
  EXPECT_EQ(f.buttons(), c.buttons);
  // The controller's own states must agree with what it last gave the view.
  EXPECT_EQ(f.controller.buttons(), f.view.shown);
}

// The first four places tell the position: NNII on the first record, IINN on the last, IIII
// between them and NNNN on a lone record, which is both first and last.
INSTANTIATE_TEST_SUITE_P(
    positions, button_rule_test,
    ::testing::Values(position_case{"empty", {}, 0, browse_no_record},
                      position_case{"one_record", {"A"}, 0, "NNNNIIIIIINN"},
                      position_case{"first_of_three", {"A", "B", "C"}, 0, "NNIIIIIIIINN"},
                      position_case{"middle", {"A", "B", "C"}, 1, "IIIIIIIIIINN"},
                      position_case{"last", {"A", "B", "C"}, 2, "IINNIIIIIINN"}),
    [](const ::testing::TestParamInfo<position_case>& p) { return std::string(p.param.name); });

TEST(button_rules, empty_table_starts_locked_with_the_focus_on_new) {
  controller_fixture f(std::vector<std::string>{}, {true, false, true});
  EXPECT_EQ(f.view.focus, button::new_record);
  EXPECT_EQ(f.view.escape, button::cancel);
  // Holds the state each control was built with (true, false, true), although all three are locked
  // by now.
  EXPECT_EQ(f.controller.saved_enabled_properity(), "INI");
  EXPECT_EQ(f.view.controls, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(f.controller.state(), edit_state::browse);
}

TEST(button_rules, moves_follow_the_index_order_and_skip_deleted_records) {
  controller_fixture f({"C", "A", "D", "B"});
  // rows() keeps the order of insertion, so index 3 is "B". Without it the key order is A, C, D.
  f.backend.rows()[3].deleted = true;  // "B"
  f.controller.first();
  EXPECT_EQ(f.backend.current_key(), "A");
  f.controller.next();
  EXPECT_EQ(f.backend.current_key(), "C");
  f.controller.last();
  EXPECT_EQ(f.backend.current_key(), "D");
  f.controller.previous();
  EXPECT_EQ(f.backend.current_key(), "C");
  EXPECT_EQ(f.buttons(), "IIIIIIIIIINN");
}

TEST(button_rules, next_onto_the_last_record_focuses_previous_and_last_focuses_first) {
  controller_fixture f({"A", "B", "C"});
  // Cleared so that a value seen later can only come from the move under test.
  f.view.focus.reset();
  f.controller.next();
  EXPECT_FALSE(f.view.focus.has_value()) << "Next is still enabled: the focus stays";
  f.controller.next();
  EXPECT_EQ(f.view.focus, button::prev);

  f.controller.first();
  f.view.focus.reset();
  f.controller.last();
  // Previous is enabled here too; the focus goes to the opposite button of the one pressed.
  EXPECT_EQ(f.view.focus, button::top);
  EXPECT_EQ(f.backend.current_key(), "C");
}

TEST(button_rules, moves_refresh_the_form_and_leave_the_pointer_where_the_rule_found_it) {
  controller_fixture f({"A", "B", "C"});
  f.controller.next();
  EXPECT_EQ(f.backend.current_key(), "B") << "the rule's look-around returns to the record";
  EXPECT_EQ(f.view.refreshes, 1);
}

TEST(escape_and_exit, esc_presses_exit_in_browse_and_undo_while_editing) {
  controller_fixture f;
  EXPECT_EQ(f.view.escape, button::cancel);
  f.controller.new_record();
  EXPECT_EQ(f.view.escape, button::undo);
  f.controller.exit();
  EXPECT_FALSE(f.view.closed) << "Exit is not a way out of an edit";
  // Presses whichever button Esc stands for at the moment, here undo, which ends the edit.
  f.controller.press(f.view.escape);
  EXPECT_EQ(f.controller.state(), edit_state::browse);
  EXPECT_EQ(f.view.escape, button::cancel);
  f.controller.modify();
  EXPECT_EQ(f.view.escape, button::undo);
  f.controller.press(f.view.escape);
  EXPECT_EQ(f.controller.state(), edit_state::browse);
  f.controller.press(f.view.escape);
  EXPECT_TRUE(f.view.closed);
}

TEST(state_strings, button_states_read_back_what_they_wrote) {
  for (const char* s : {"IIIIIIIIIIII", "NNNNNINNNINN", "IINNIIIIIINN", "NNNNNNNNNNII"})
    EXPECT_EQ(button_states::from_state_string(s).state_string(), s);
  // Places ten to twelve are I, X and I, so only the middle one of the three reads as disabled.
  const auto states = button_states::from_state_string("NNNNNNNNNIXI");
  EXPECT_TRUE(states.enabled(button::cancel));  // tenth: exit
  EXPECT_FALSE(states.enabled(button::save));   // "X" is not "I"
  EXPECT_TRUE(states.enabled(button::undo));
  // "III" covers top, prev and next; last is the fourth place, and a missing place reads as
  // disabled.
  EXPECT_FALSE(button_states::from_state_string("III").enabled(button::last));
}

TEST(state_strings, enabled_states_read_from_the_first_position_each_time) {
  enabled_states s;
  s.append(true);
  s.append(false);
  s.append(true);
  EXPECT_EQ(s.text(), "INI");
  EXPECT_TRUE(s.next());
  EXPECT_FALSE(s.next());
  // The pointer counts from 1 and names the place to be read next, so it is 3 after two reads.
  EXPECT_EQ(s.pointer(), 3u);
  s.rewind();
  EXPECT_TRUE(s.next());
  // These two reads use up the recorded N and I, so the next one is past the end.
  s.next();
  s.next();
  EXPECT_FALSE(s.next()) << "a control past the recorded ones stays disabled";
}

}  // namespace
}  // namespace balnex::editing::testing
