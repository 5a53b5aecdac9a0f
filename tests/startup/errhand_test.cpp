// ERRHAND: the message it shows and the way out it takes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "routines/program_error.h"
#include "routines/scripted_message_box.h"
#include "startup/errhand.h"
#include "startup/shutdown.h"
#include "store/file/vfs.h"

namespace balnex {
namespace {

// Each test starts with a fresh box, empty step lists and shutdown hooks that only record their
// names, so the order of the way out can be compared as a list. The end hook notes the exit code
// and returns, so ERRHAND comes back to the test instead of ending the process.
class errhand_test : public ::testing::Test {
 protected:
  void SetUp() override {
    install_errhand(box);
    set_errhand_end_hook([this](int code) { end_codes.push_back(code); });
    auto& a = program_shutdown();
    a.rollback_transaction = [this] {
      steps.push_back("rollback");
      // True while a transaction was still open before the call. With two open the answers are
      // true, true, false; the left side of the && keeps the counter from going below zero.
      return open_transactions > 0 && open_transactions-- > 0;
    };
    a.close_all_tables = [this] { steps.push_back("close tables"); };
    a.close_all_containers = [this] { steps.push_back("close containers"); };
    a.restore_main_window = [this] { steps.push_back("restore window"); };
  }
  void TearDown() override {
    // ERRHAND goes on referring to the installed box, and the fixture's own box dies with the
    // test. The static one outlives every test.
    static scripted_message_box idle;
    install_errhand(idle);
    set_errhand_end_hook({});
    // The hooks capture this, so they have to be gone before the fixture is destroyed.
    program_shutdown() = {};
  }

  scripted_message_box box;
  std::vector<int> end_codes;
  std::vector<std::string> steps;
  int open_transactions = 0;
};

int failing_line = 0;
void fail_on_purpose() {
  // The throw must stay directly below this statement: the expected message is built from this
  // value, and a line put between them would make it wrong by one.
  failing_line = __LINE__ + 1;
  throw program_error(1705, "Hozzáférés megtagadva", "USE forg EXCLUSIVE");
}

TEST_F(errhand_test, shows_the_six_lines_with_lf_cr_ends_and_an_empty_line) {
  box.add_answer(mb_answer::cancel);
  try {
    fail_on_purpose();
  } catch (...) {
    // The name given here is only a fallback. A program_error brings its own place, so the message
    // below names fail_on_purpose and not "caller".
    ERRHAND(std::current_exception(), "caller");
  }
  ASSERT_EQ(box.messages().size(), 1u);
  const message& m = box.messages()[0];
  EXPECT_EQ(m.text,
            "Hiba kod:    1705\n\r"
            "Hiba uzenet: Hozzáférés megtagadva\n\r"
            "Hibas kod:   USE forg EXCLUSIVE\n\r"
            "Sor száma:   " +
                std::to_string(failing_line) +
                "\n\r"
                "Program:     balnex::{anonymous}::fail_on_purpose\n\r"
                "\n\r"
                "(OK=DEBUGGER)\n\r");
  EXPECT_EQ(m.title, "Hiba");
  EXPECT_EQ(m.icon, mb_icon::stop);
  EXPECT_EQ(m.buttons, mb_buttons::ok_cancel);
  EXPECT_EQ(end_codes, (std::vector<int>{errhand_exit_code}));
}

TEST_F(errhand_test, rolls_back_every_transaction_before_it_closes_and_ends) {
  open_transactions = 2;          // nested
  box.add_answer(mb_answer::ok);  // no debugger attached: nothing more happens
  ERRHAND(std::make_exception_ptr(std::runtime_error("x")), "here");
  // Two open transactions give three rollback calls, as only the answer false ends the loop. The
  // window comes back before the tables and containers close.
  EXPECT_EQ(steps, (std::vector<std::string>{"rollback", "rollback", "rollback", "restore window",
                                             "close tables", "close containers"}));
  EXPECT_EQ(end_codes, (std::vector<int>{1}));
}

TEST_F(errhand_test, derives_the_fields_from_other_exceptions) {
  struct derive_case {
    std::exception_ptr error;
    int number;
    std::string message, source;
  };
  const std::vector<derive_case> cases = {
      {std::make_exception_ptr(std::out_of_range("no such item")), 11, "no such item",
       "std::out_of_range"},
      {std::make_exception_ptr(store::store_error("forg.dbf: read")), 1104, "forg.dbf: read",
       "balnex::store::store_error"},
      {std::make_exception_ptr(std::bad_alloc()), 43, "std::bad_alloc", "std::bad_alloc"},
      {std::make_exception_ptr(42), 1098, "ismeretlen hiba", ""},
  };
  for (const auto& c : cases) {
    // None of these exceptions carries a place of its own, so the line stays 0 and the routine is
    // the text passed in. The int 42 is not a std::exception at all and gets the fallback number
    // and message with an empty source.
    const error_info info = describe_error(c.error, "main_menu (esemény 6)");
    EXPECT_EQ(info.number, c.number) << c.source;
    EXPECT_EQ(info.message, c.message);
    EXPECT_EQ(info.source, c.source);
    EXPECT_EQ(info.line, 0);
    EXPECT_EQ(info.routine, "main_menu (esemény 6)");
  }
}

// A message box during which another error happens (an event handled
// while the box is open fails too).
class failing_again_box final : public message_box {
 public:
  mb_answer show(const message& m) override {
    shown.push_back(m.text);
    // The text is stored before this test of the size, so only the first message raises the second
    // error. A nested show would find two entries and return, which keeps a failing ERRHAND from
    // recursing without end.
    if (shown.size() == 1) ERRHAND(std::make_exception_ptr(std::runtime_error("again")), "timer");
    return mb_answer::cancel;
  }
  void notice(const std::string&, int) override {}
  std::vector<std::string> shown;
};

TEST_F(errhand_test, a_second_error_while_the_message_is_open_ends_without_asking) {
  failing_again_box again;
  install_errhand(again);
  ERRHAND(std::make_exception_ptr(std::runtime_error("first")), "main");
  // One text means that the inner ERRHAND never reached show.
  EXPECT_EQ(again.shown.size(), 1u);
  EXPECT_EQ(end_codes.size(), 2u);  // the inner end; the test's hook returns, so the outer too
}

TEST_F(errhand_test, a_failing_close_does_not_stop_the_way_out) {
  // This replaces the recording hook from SetUp, so "close tables" is missing from the steps. The
  // last step then proves that the containers were closed after the throw.
  program_shutdown().close_all_tables = [] { throw std::runtime_error("close failed"); };
  box.add_answer(mb_answer::cancel);
  ERRHAND(std::make_exception_ptr(std::runtime_error("x")), "here");
  EXPECT_EQ(steps.back(), "close containers");
  EXPECT_EQ(end_codes, (std::vector<int>{1}));
}

TEST_F(errhand_test, kilep_restores_the_window_and_closes_everything) {
  EXPECT_TRUE(kilep());
  // The list is compared whole, so it also shows that kilep does not call the rollback hook.
  EXPECT_EQ(steps,
            (std::vector<std::string>{"restore window", "close tables", "close containers"}));
}

}  // namespace
}  // namespace balnex
