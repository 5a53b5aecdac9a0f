/*
 * Checks the text of the fatal error report and the routine that shows it and then ends the
 * program. Ending goes through a replaceable hook, so the fixture installs one that throws, and
 * control returns to the test. The default hook is tried separately as a death test.
 */
#include "routines/error_report.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "routines/scripted_message_box.h"

namespace balnex {
namespace {

TEST(ErrorReport, TextHasFiveLinesEndedByLfCr) {
  EXPECT_EQ(error_report_text(1705, "  File access is denied.  ", " USE forg ", " KINYIT ", 42),
            "Hiba kód:    1705\n\r"
            "Hiba üzenet: File access is denied.\n\r"
            "Hibás kód:   USE forg\n\r"
            "Program:     KINYIT\n\r"
            "Sor:         42\n\r");
}

struct program_ended {
  int code;
};

class ErrorHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    // Throwing carries the exit code out of ERRORHANDLE without stopping the test program. The
    // previous hook is kept for TearDown.
    previous_ = set_program_end_hook([](int code) { throw program_ended{code}; });
  }
  void TearDown() override { set_program_end_hook(previous_); }
  std::function<void(int)> previous_;
};

TEST_F(ErrorHandle, ShowsOneStopBoxThenEndsTheProgram) {
  scripted_message_box box;
  try {
    ERRORHANDLE(box, 12, "Variable not found", "x = y", "main", 7);
    FAIL() << "ERRORHANDLE returned";
  } catch (const program_ended& end) {
    EXPECT_EQ(end.code, 1);
  }
  ASSERT_EQ(box.messages().size(), 1u);
  const message& m = box.messages()[0];
  EXPECT_EQ(m.text, error_report_text(12, "Variable not found", "x = y", "main", 7));
  EXPECT_EQ(m.title, "Hiba");
  EXPECT_EQ(m.icon, mb_icon::stop);
  EXPECT_EQ(m.buttons, mb_buttons::ok);
}

TEST_F(ErrorHandle, DefaultHookExitsWithCodeOne) {
  // An empty function brings back the default hook.
  set_program_end_hook({});
  scripted_message_box box;
  // The statement runs in a child process, so the real exit does not end the test run.
  EXPECT_EXIT(ERRORHANDLE(box, 1, "m", "s", "p", 1), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace balnex
