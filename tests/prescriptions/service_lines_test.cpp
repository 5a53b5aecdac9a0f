#include "prescriptions/service_lines.h"

#include <gtest/gtest.h>

#include "prescriptions/rx_rows.h"
#include "routines/scripted_message_box.h"
#include "rx_company.h"

namespace balnex::prescriptions {
namespace {

using testing::rx_company;
using testing::serial;
using testing::ymd;

const std::string bath = "211111120";
const std::string mud = "211111131";
// Used twice: as the text shown in the message box and as the text inside the blocking verdict, so
// both paths must word the refusal alike.
const char* duplicate =
    "A szolgáltatás már szerepel a vényen, egy szolgáltatás csak egy tételben rögzíthető!";

// The lookup of tests: answers what it was told to.
struct answering_lookup : service_chooser {
  // Left empty it stands for a lookup closed without a choice; a test may change it between two
  // calls on the same object.
  std::string answer;
  // Keeps each typed text in call order, so a test can prove that the lookup was opened and with
  // what.
  std::vector<std::string> asked;
  std::string choose(std::string_view typed) override {
    asked.emplace_back(typed);
    return answer;
  }
};

struct line_area : rx_company {
  line_area() {
    // The amounts all differ, so a price copied into the wrong field of a line shows up in the
    // comparison.
    add_service({.cikk = bath,
                 .cikknev = "Kádfürdő",
                 .kisz = "fürdő",
                 .far = 1500,
                 .tbar = 1200,
                 .tbft = 1000,
                 .afa = " 27",
                 .tbsz = " 50"});
    add_service({.cikk = mud, .cikknev = "Iszappakolás", .far = 900, .tbar = 700, .tbft = 600});
    // Prescription 42 alone gets a header row here. Tests that need a neighbour add lines or
    // occasions under 41 or 43 directly.
    add_prescription({.sorszam = 42});
  }
  std::string field(std::uint32_t line, const char* f) { return text_of(forgtet(), line, f); }
};

TEST(leave_service_name, takes_the_chosen_service_from_the_current_set) {
  line_area co;
  scripted_message_box mb;
  answering_lookup lookup;
  lookup.answer = bath;
  std::string utsocikk;
  // The new line carries its serial but no service yet, the state in which the name box is left
  // for the first time.
  const std::uint32_t line = append_line(co.forgtet(), serial(42));
  EXPECT_EQ(leave_service_name(co.tables(), line, "kád", lookup, mb, utsocikk),
            name_outcome::service_taken);
  EXPECT_EQ(lookup.asked, std::vector<std::string>{"kád"});
  EXPECT_EQ(utsocikk, bath);
  EXPECT_EQ(co.field(line, "cikk"), bath);
  EXPECT_EQ(co.field(line, "fttt"), bath);
  EXPECT_EQ(co.field(line, "cikknev"), "Kádfürdő");
  EXPECT_EQ(co.field(line, "kisz"), "fürdő");
  // Read raw because the leading blank belongs to the stored value: " 27" must not turn into "27".
  EXPECT_EQ(raw_text(co.forgtet(), line, "afa"), " 27");
  EXPECT_EQ(raw_text(co.forgtet(), line, "tbsz"), " 50");
  EXPECT_EQ(stored_number(co.forgtet(), line, "far"), Decimal(1500));
  EXPECT_EQ(stored_number(co.forgtet(), line, "tbar"), Decimal(1200));
  EXPECT_EQ(stored_number(co.forgtet(), line, "tbft"), Decimal(1000));
  // etbft has no counterpart in the service given above; it starts out equal to tbft, 1000 here.
  EXPECT_EQ(stored_number(co.forgtet(), line, "etbft"), Decimal(1000));
  EXPECT_TRUE(mb.messages().empty());
}

TEST(leave_service_name, an_empty_box_or_a_cancelled_lookup_deletes_the_line) {
  // Two ways to the same end: an empty box, and a typed name for which the lookup hands back no
  // code.
  for (const char* typed : {"", "kád"}) {
    line_area co;
    scripted_message_box mb;
    answering_lookup lookup;  // answers "": cancelled
    // Starts with a code rather than empty, so that overwriting it on a cancelled choice would be
    // noticed.
    std::string utsocikk = mud;
    const std::uint32_t line = append_line(co.forgtet(), serial(42));
    EXPECT_EQ(leave_service_name(co.tables(), line, typed, lookup, mb, utsocikk),
              name_outcome::line_deleted);
    EXPECT_TRUE(co.lines(42).empty()) << typed;
    EXPECT_EQ(utsocikk, mud);
  }
}

TEST(leave_service_name, a_line_given_another_service_loses_the_rows_of_the_old_one) {
  line_area co;
  scripted_message_box mb;
  answering_lookup lookup;
  lookup.answer = mud;
  std::string utsocikk;
  const std::uint32_t line = co.add_line(42, bath, 3, 3);
  for (int k = 1; k <= 3; ++k) co.add_occasion(42, bath, k, ymd(2024, 10, k));
  // Both totals are made non-zero first; otherwise the zeros expected after the change of service
  // would prove nothing.
  put_number(co.forgtet(), line, "ertek", 4500);
  put_number(co.forgtet(), line, "tmenny", 3);
  co.add_occasion(41, bath, 1);  // another prescription's row stays
  EXPECT_EQ(leave_service_name(co.tables(), line, "iszap", lookup, mb, utsocikk),
            name_outcome::service_taken);
  EXPECT_TRUE(co.occasions(42, bath).empty());
  EXPECT_EQ(co.occasions(41, bath).size(), 1u);
  EXPECT_EQ(co.field(line, "cikk"), mud);
  EXPECT_EQ(stored_number(co.forgtet(), line, "ertek"), Decimal(0));
  EXPECT_EQ(stored_number(co.forgtet(), line, "tmenny"), Decimal(0));
  // The same service chosen again keeps its rows.
  for (int k = 1; k <= 2; ++k) co.add_occasion(42, mud, k);
  // The line already holds mud, so this choice changes nothing: the two rows added after the first
  // change must survive. Rows are dropped when the code differs, not on each choice.
  EXPECT_EQ(leave_service_name(co.tables(), line, "iszap", lookup, mb, utsocikk),
            name_outcome::service_taken);
  EXPECT_EQ(co.occasions(42, mud).size(), 2u);
}

TEST(one_service_per_line, a_second_line_with_the_same_service_is_refused) {
  line_area co;
  const std::uint32_t first = co.add_line(42, bath, 10, 10);
  for (int k = 1; k <= 10; ++k) co.add_occasion(42, bath, k);
  co.add_line(41, mud, 1, 1);  // the service on another prescription does not count

  scripted_message_box mb;
  answering_lookup lookup;
  lookup.answer = bath;
  std::string utsocikk;
  const std::uint32_t second = append_line(co.forgtet(), serial(42));
  EXPECT_EQ(leave_service_name(co.tables(), second, "kád", lookup, mb, utsocikk),
            name_outcome::duplicate_refused);
  // ASSERT rather than EXPECT, since the next lines index the first message and must not run on an
  // empty list.
  ASSERT_EQ(mb.messages().size(), 1u);
  EXPECT_EQ(mb.messages()[0].text, duplicate);
  EXPECT_EQ(mb.messages()[0].icon, mb_icon::exclamation);
  EXPECT_EQ(co.field(second, "cikk"), "");  // the line waits for another service
  EXPECT_EQ(utsocikk, "");

  // "Legutóbbi" with the service the prescription has: nothing appended.
  EXPECT_FALSE(add_last_used_line(co.tables(), serial(42), bath, mb));
  // The refusal from the "Legutóbbi" path is told as well, which brings the count to two. The two
  // lines are the first one and the second, still without a service.
  EXPECT_EQ(mb.messages().size(), 2u);
  EXPECT_EQ(co.lines(42).size(), 2u);

  // Another service is taken; the first line and its rows are untouched.
  lookup.answer = mud;
  EXPECT_EQ(leave_service_name(co.tables(), second, "isz", lookup, mb, utsocikk),
            name_outcome::service_taken);
  EXPECT_EQ(co.field(first, "cikk"), bath);
  EXPECT_EQ(co.occasions(42, bath).size(), 10u);
  // The line being checked does not count against itself: bath passes on the first line, which
  // holds it, and is blocked on the second, because the first has it.
  EXPECT_EQ(service_unique_check(co.forgtet(), first, bath).kind, verdict::pass);
  EXPECT_EQ(service_unique_check(co.forgtet(), second, bath),
            leave_verdict::block(exclamation(duplicate)));
}

TEST(add_last_used_line, fills_the_line_without_fttt_and_adds_none_for_a_vanished_code) {
  line_area co;
  scripted_message_box mb;
  const auto line = add_last_used_line(co.tables(), serial(42), mud, mb);
  ASSERT_TRUE(line);
  EXPECT_EQ(co.field(*line, "cikk"), mud);
  EXPECT_EQ(co.field(*line, "cikknev"), "Iszappakolás");
  // Here fttt stays empty, whereas a service chosen through the name box writes its code there
  // too.
  EXPECT_EQ(co.field(*line, "fttt"), "");
  // Neither an unknown code nor an empty one appends a line or shows a message; the caller just
  // gets an empty result. The one line counted below is the mud line from the start of the test.
  EXPECT_FALSE(add_last_used_line(co.tables(), serial(42), "299999990", mb));
  EXPECT_FALSE(add_last_used_line(co.tables(), serial(42), "", mb));
  EXPECT_EQ(co.lines(42).size(), 1u);
  EXPECT_TRUE(mb.messages().empty());
}

TEST(line_admissibility, reads_the_permissions_of_the_lines_service) {
  line_area co;
  // This service is permitted for rhon, the title passed as 2 below; bath sets no such permission
  // and is refused for it.
  co.add_service({.cikk = "211111140", .permitted = {.rhon = true}});
  const std::uint32_t defence = co.add_line(42, "211111140", 1, 1);
  const std::uint32_t plain = co.add_line(42, bath, 1, 1);
  const std::uint32_t vanished = co.add_line(42, "299999990", 1, 1);
  EXPECT_TRUE(line_admissibility(co.tables(), defence, 2).okjog);
  const admissibility refused = line_admissibility(co.tables(), plain, 2);
  EXPECT_FALSE(refused.okjog);
  // The message is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(refused.shown);
  EXPECT_EQ(refused.shown->text, "A szolgáltatás nem adható honvédelem jogcímre!");
  // A line whose code is no longer among the services is refused for title 2 yet accepted for
  // title 1.
  EXPECT_FALSE(line_admissibility(co.tables(), vanished, 2).okjog);
  EXPECT_TRUE(line_admissibility(co.tables(), vanished, 1).okjog);
}

TEST(delete_line_asked, deletes_the_line_with_its_rows_only_on_yes) {
  line_area co;
  const std::uint32_t line = co.add_line(42, bath, 2, 2);
  // The trailing blanks are deliberate: the question's title must show the name without them.
  co.forgtet().replace_text(line, "cikknev", "Kádfürdő  ");
  co.add_occasion(42, bath, 1, ymd(2024, 3, 1));
  co.add_occasion(42, bath, 2);
  co.add_line(42, mud, 1, 1);
  co.add_occasion(42, mud, 1);

  scripted_message_box no{mb_answer::no};
  EXPECT_FALSE(delete_line_asked(co.tables(), line, no));
  ASSERT_EQ(no.messages().size(), 1u);
  const message& asked = no.messages()[0];
  EXPECT_EQ(asked.text, "Törli a tételt?");
  EXPECT_EQ(asked.title, "Kádfürdő");
  EXPECT_EQ(asked.icon, mb_icon::question);
  EXPECT_EQ(asked.buttons, mb_buttons::yes_no);
  // The second of the yes/no buttons is No, so a careless Enter keeps the line.
  EXPECT_EQ(asked.default_button, 2);
  // Answering No leaves the occasion rows alone too, not just the line.
  EXPECT_EQ(co.occasions(42, bath).size(), 2u);

  scripted_message_box yes{mb_answer::yes};
  EXPECT_TRUE(delete_line_asked(co.tables(), line, yes));
  EXPECT_TRUE(co.occasions(42, bath).empty());
  EXPECT_EQ(co.lines(42).size(), 1u);
  // The other service on the same prescription keeps its row, so the deletion goes by serial and
  // service code together.
  EXPECT_EQ(co.occasions(42, mud).size(), 1u);
}

TEST(delete_prescription_rows, takes_every_line_and_occasion_of_the_serial_only) {
  line_area co;
  co.add_line(42, bath, 2, 2);
  co.add_occasion(42, bath, 1);
  co.add_occasion(42, bath, 2);
  co.add_line(42, mud, 1, 1);
  co.add_occasion(42, mud, 1);
  co.add_line(43, bath, 1, 1);
  co.add_occasion(43, bath, 1);
  // The result counts rows of both tables: two lines and three occasions of prescription 42 make
  // 5. Prescription 43 uses the same service code, so matching by code instead of serial would
  // show in the checks below.
  EXPECT_EQ(delete_prescription_rows(co.tables(), serial(42)), 5);
  EXPECT_TRUE(co.lines(42).empty());
  EXPECT_TRUE(co.occasions(42, bath).empty());
  EXPECT_EQ(co.lines(43).size(), 1u);
  EXPECT_EQ(co.occasions(43, bath).size(), 1u);
}

}  // namespace
}  // namespace balnex::prescriptions
