/*
 * Checks the rules for entering a service on a prescription: whether the legal title permits it,
 * and how many treatments may be prescribed and settled. Each rule is a function from plain values
 * to a verdict, so the tests run tables of cases without a database. Refusals are compared down to
 * the exact text shown to the user, line break included.
 */
#include "prescriptions/count_limits.h"

#include <gtest/gtest.h>

#include "prescriptions/admissibility.h"

namespace balnex::prescriptions {
namespace {

TEST(admissibility, each_title_asks_its_own_permission_with_its_own_message) {
  struct title_case {
    int jog;
    bool title_permissions::*flag;
    const char* refusal;
  } cases[] = {
      {2, &title_permissions::rhon, "A szolgáltatás nem adható honvédelem jogcímre!"},
      {3, &title_permissions::rkgy, "A szolgáltatás nem adható közgyógy jogcímre!"},
      {4, &title_permissions::ruba, "A szolgáltatás nem adható üzemi baleset jogcímre!"},
      {5, &title_permissions::r100, "A szolgáltatás nem adható EÜ100% jogcímre!"},
      {6, &title_permissions::r90, "A szolgáltatás nem adható EÜ90% jogcímre!"},
  };
  for (const auto& c : cases) {
    // Two opposite sets for each title: one with only its own permission, the other with
    // everything except it. Passing with the first and failing with the second proves that the
    // title looks at its own flag and at no other.
    title_permissions only, all_others{true, true, true, true, true};
    only.*c.flag = true;
    all_others.*c.flag = false;
    EXPECT_TRUE(check_admissibility(c.jog, only).okjog) << c.jog;
    const admissibility refused = check_admissibility(c.jog, all_others);
    EXPECT_FALSE(refused.okjog) << c.jog;
    ASSERT_TRUE(refused.shown);
    EXPECT_EQ(refused.shown->text, c.refusal);
    EXPECT_EQ(refused.shown->title, "");
    EXPECT_EQ(refused.shown->icon, mb_icon::exclamation);
  }
  // Title 1 needs no permission, so it passes with an empty set and shows no message.
  EXPECT_TRUE(check_admissibility(1, {}).okjog);
  EXPECT_FALSE(check_admissibility(1, {}).shown);
}

TEST(count_limits, a_code_ending_in_0_takes_52_any_other_20) {
  // The last digit alone separates these two codes: 0 gives 52, 1 gives 20.
  EXPECT_EQ(treatment_limit("211111120"), 52);
  EXPECT_EQ(treatment_limit("211111121"), 20);
  // Each limit is tried at its last accepted value and one above it. Zero and negative counts
  // share one message, whatever the code.
  struct count_case {
    int fmenny;
    const char* cikk;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {52, "211111120", nullptr},
      {53, "211111120", "Nem megfelelő Felírt kezelésszám! (max. 52)"},
      {20, "211111121", nullptr},
      {21, "211111121", "Nem megfelelő Felírt kezelésszám! (max. 20)"},
      {0, "211111121", "A Felírt kezelésszám nem lehet<=0 !"},
      {-3, "211111120", "A Felírt kezelésszám nem lehet<=0 !"},
  };
  for (const auto& c : cases) {
    const leave_verdict v = prescribed_count_leave(c.fmenny, c.cikk);
    // The whole verdict is compared, so a refusal must also match in its title, its icon and the
    // fact that it blocks.
    const leave_verdict expected =
        c.refusal ? leave_verdict::block(exclamation(c.refusal, "Hiba")) : leave_verdict::pass();
    EXPECT_EQ(v, expected) << c.fmenny;
  }
}

TEST(count_limits, the_settled_count_is_positive_within_the_prescribed_and_the_limit) {
  // The settled count has two upper bounds. With 11 of 10 the prescribed count refuses, though 11
  // is under the limit of 20; with 53 of 60 the prescribed count would allow it and the limit of
  // 52 refuses. Settling fewer than prescribed, as with 8 of 10, is accepted.
  struct count_case {
    int menny, fmenny;
    const char* cikk;
    const char* refusal;
  } cases[] = {
      {10, 10, "211111121", nullptr},
      {8, 10, "211111121", nullptr},
      {11, 10, "211111121",
       "Az elszámolandó kezelésszám nem lehet nagyobb,\n mint a felírt kezelésszám!"},
      {0, 10, "211111121", "A mennyiség nem lehet<=0 !"},
      {53, 60, "211111120", "Nem megfelelő kezelésszám! (max. 52)"},
      {21, 30, "211111121", "Nem megfelelő kezelésszám! (max. 20)"},
  };
  for (const auto& c : cases) {
    const leave_verdict v = settled_count_leave(c.menny, c.fmenny, c.cikk);
    const leave_verdict expected =
        c.refusal ? leave_verdict::block(exclamation(c.refusal, "Hiba")) : leave_verdict::pass();
    EXPECT_EQ(v, expected) << c.menny;
  }
}

}  // namespace
}  // namespace balnex::prescriptions
