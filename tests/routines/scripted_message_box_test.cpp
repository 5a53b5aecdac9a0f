#include "routines/scripted_message_box.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace balnex {
namespace {

message question(std::string text) {
  return {.text = std::move(text),
          .title = "",
          .icon = mb_icon::question,
          .buttons = mb_buttons::yes_no,
          .default_button = 2};
}

TEST(ScriptedMessageBox, AnswersInOrderAndRecordsEverything) {
  scripted_message_box box{mb_answer::yes, mb_answer::cancel};
  EXPECT_EQ(box.show(question("Töröljem?")), mb_answer::yes);
  // This box offers OK alone and takes nothing from the queue, so the cancel stays for the next
  // box.
  EXPECT_EQ(box.show({.text = "Kész.", .title = "Info"}), mb_answer::ok);  // OK takes no answer
  EXPECT_EQ(box.show({.text = "Nem üzemkész", .title = "", .buttons = mb_buttons::ok_cancel}),
            mb_answer::cancel);
  box.notice("Várjon...", 3);
  EXPECT_EQ(box.answers_left(), 0u);
  EXPECT_EQ(box.texts(), (std::vector<std::string>{"Töröljem?", "Kész.", "Nem üzemkész"}));
  EXPECT_EQ(box.messages()[0].default_button, 2);
  EXPECT_EQ(box.messages()[1].title, "Info");
  ASSERT_EQ(box.notices().size(), 1u);
  EXPECT_EQ(box.notices()[0].text, "Várjon...");
  EXPECT_EQ(box.notices()[0].seconds, 3);
  box.clear_records();
  EXPECT_TRUE(box.messages().empty());
  EXPECT_TRUE(box.notices().empty());
}

TEST(ScriptedMessageBox, RunningOutOrAWrongButtonIsATestFault) {
  scripted_message_box box;
  try {
    box.show(question("Folytatás?"));
    FAIL() << "no answer was scripted";
  } catch (const std::logic_error& e) {
    // The exception names the question, which tells a failing test which box was not expected.
    EXPECT_NE(std::string(e.what()).find("Folytatás?"), std::string::npos);
  }
  box.add_answer(mb_answer::ok);
  EXPECT_THROW(box.show(question("Igen vagy nem?")), std::logic_error);
  // An answer the box has no button for is refused but stays queued, and the OK/Cancel box below
  // then takes it.
  EXPECT_EQ(box.answers_left(), 1u);
  EXPECT_EQ(box.show({.text = "OK?", .title = "", .buttons = mb_buttons::ok_cancel}),
            mb_answer::ok);
}

}  // namespace
}  // namespace balnex
