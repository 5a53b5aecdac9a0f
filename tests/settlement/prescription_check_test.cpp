// ellen1: one case per check, in the order the checks are made, each
// breaking only its own rule on a prescription that passes all of them.
#include "settlement/prescription_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "sample_prescriptions.h"

namespace balnex::settlement {
namespace {

using testing::ymd;

}  // namespace

// Has to stand in the namespace of check_result, outside the unnamed one, because GoogleTest finds
// PrintTo by argument-dependent lookup. The quotes make padding blanks in a text visible when a
// comparison fails.
void PrintTo(const check_result& r, std::ostream* out) { *out << r.hiba << " \"" << r.text << "\""; }

namespace {

// The period of the cases: the first half of March 2024.
check_context march_first_half() {
  // Only the two dates are set; a case that needs more, such as row 16 with its BNO lookup, sets
  // it itself.
  check_context c;
  c.datum1 = ymd(2024, 3, 1);
  c.datum2 = ymd(2024, 3, 15);
  return c;
}

rx_occasion occasion(Date kdat, std::string afa = "TAM") {
  return {kdat, Decimal(1320), Decimal(1200), Decimal(840), Decimal(0), "070", std::move(afa)};
}

// Gives the item these dated occasions and keeps the prescription's
// stored-order rows in step (items' rows in item order).
void set_occasions(prescription& rx, std::size_t item, std::vector<rx_occasion> occasions) {
  rx.items[item].occasions = std::move(occasions);
  // The rows are rebuilt from every item, not patched, so they also take over an item code changed
  // just before the call. Their order matters, since first_treatment_date takes the first of them.
  rx.dated_rows.clear();
  for (const rx_item& i : rx.items)
    for (const rx_occasion& o : i.occasions) rx.dated_rows.push_back({i.cikk, o.kdat});
}

// Passes every check: a 30-day service, three treatments given in time.
prescription passing() {
  // The dates run in order, so a case can break one rule by moving a few of them: written on 20
  // February, redeemed on the 22nd, treated from the 26th to the 28th, all before the period ends
  // on 15 March.
  prescription rx;
  rx_header& h = rx.header;
  h.sorszam = "    17";
  h.datum = ymd(2024, 3, 10);
  h.orvos = "210701234500012341";
  h.pecset = "1234501";
  h.fdat = ymd(2024, 2, 20);
  h.bdat = ymd(2024, 2, 22);
  h.taj = "123456788";
  h.szuldat = ymd(1950, 1, 1);
  h.bno = "M1690";
  h.antsz = "AB1234567";
  h.naplo = "GY00000017";
  h.jog = 1;
  h.forghely = "3001";
  h.orszag = "348";
  // The quantity of 3 has to agree with the three occasions set below, or row 28 would refuse the
  // prescription.
  rx.items.push_back({"110111101", Decimal(3), Decimal(3), {}});
  set_occasions(rx, 0,
                {occasion(ymd(2024, 2, 26)), occasion(ymd(2024, 2, 27)), occasion(ymd(2024, 2, 28))});
  return rx;
}

// Gives a preset answer to the third-cure question and keeps each message, so a test can check the
// outcome and also whether the question came up at all.
class no_question final : public run_questions {
 public:
  bool third_cure_justified(const message& q) override {
    asked.push_back(q);
    return answer;
  }
  // No is the default because row 30 of the table expects the refusal.
  bool answer = false;
  std::vector<message> asked;
};

struct check_case {
  int row;
  // Gets the inputs of ellen1 by reference, with the register and the cure rows still empty, and
  // alters only what its row needs.
  std::function<void(prescription&, check_context&, identifier_register&,
                     std::vector<cure_row>&)>
      change;
  check_result expected;
};

using forvos_t = identifier_register;
using ftaj_t = std::vector<cure_row>;
// Opens a captureless lambda; the case bodies depend on the parameter names given here.
#define CHANGE [](prescription & rx, check_context & c, forvos_t & forvos, ftaj_t & ftaj)

// Built on the first call and shared by the tests through the reference. The order is part of the
// contract: row 30 has to stay last, because the third-cure test fetches it with back().
const std::vector<check_case>& cases() {
  // Row 18 moves both dates, as a writing date later than the redemption would meet row 17 first.
  // Row 20 puts 33 days between writing and redemption; row 22 puts 28 there, which passes, but 32
  // before the first treatment. In row 23 the last treatment comes 183 days after the first, one
  // more than 26 weeks; in row 24 it comes 57 days after, one more than 8 weeks. These two rows
  // also differ in the service code.
  static const std::vector<check_case> all = {
      {1, CHANGE { rx.header.fdat = {}; }, {1, "Felírás dátuma"}},
      {2, CHANGE { rx.header.bdat = {}; }, {1, "Beváltás dátuma"}},
      {3, CHANGE { rx.header.forghely = ""; }, {1, "Forg. hely"}},
      {4, CHANGE { rx.header.orvos = "21070123450001234"; }, {1, "Hibás vényazon."}},
      {5, CHANGE { rx.header.orvos = "2107012345000123A1"; }, {1, "Vényazon.csak szám!"}},
      {6, CHANGE { rx.header.pecset = " 123450 "; }, {1, "Pecsét hosszhiba"}},
      {7, CHANGE { rx.header.orszag = "276"; }, {1, "Üres nyomt.típus"}},
      {8, CHANGE { rx.header.taj = ""; }, {1, "Üres TAJ"}},
      {9, CHANGE { rx.header.taj = "12345678"; }, {1, "Hibás TAJ szám"}},
      {10, CHANGE { rx.header.taj = "12345678X"; }, {1, "TAJ csak szám!"}},
      {11, CHANGE { rx.header.szuldat = {}; }, {1, "Születési dátum"}},
      {12, CHANGE { rx.header.antsz = "AB12345-7"; }, {2, "9jegyü azon. hiba"}},
      {13, CHANGE { rx.header.naplo = ""; }, {1, "Üres forg.napló"}},
      {14, CHANGE { rx.header.jog = 3; }, {1, "Üres közgyógy ig."}},
      {15, CHANGE { rx.header.bno = "M169"; }, {1, "BNO hiba"}},
      {16, CHANGE {
         c.bno_check = true;
         c.bno_known = [](std::string_view bno) { return bno != "M1690"; };
       },
       {1, "Érvénytelen BNO"}},
      {17, CHANGE { rx.header.fdat = ymd(2024, 2, 23); }, {2, "Beváltás dátuma"}},
      {18, CHANGE {
         rx.header.fdat = ymd(2024, 3, 16);
         rx.header.bdat = ymd(2024, 3, 16);
       },
       {2, "Felírás dátuma"}},
      {19, CHANGE { rx.header.bdat = ymd(2024, 3, 16); }, {2, "Beváltás dátuma"}},
      {20, CHANGE { rx.header.fdat = ymd(2024, 1, 20); }, {2, "Beváltás dátuma"}},
      {21, CHANGE { set_occasions(rx, 0, {occasion(ymd(2024, 2, 26)), occasion(ymd(2024, 2, 21)),
                                          occasion(ymd(2024, 2, 28))}); },
       {2, "Kezelési dátum"}},
      {22, CHANGE { rx.header.fdat = ymd(2024, 1, 25); }, {2, "Első>Felírás+30nap"}},
      {23, CHANGE {
         rx.header.fdat = ymd(2023, 8, 25);
         rx.header.bdat = ymd(2023, 8, 28);
         rx.items[0].cikk = "110110100";
         set_occasions(rx, 0, {occasion(ymd(2023, 9, 1)), occasion(ymd(2024, 3, 1)),
                               occasion(ymd(2024, 3, 2))});
       },
       {2, "Kez.dátum>26 hét"}},
      {24, CHANGE {
         rx.header.fdat = ymd(2024, 1, 1);
         rx.header.bdat = ymd(2024, 1, 3);
         set_occasions(rx, 0, {occasion(ymd(2024, 1, 5)), occasion(ymd(2024, 1, 6)),
                               occasion(ymd(2024, 3, 2))});
       },
       {2, "Kez.dátum> 8 hét"}},
      {25, CHANGE { rx.items[0].fmenny = Decimal(0); }, {3, "Felírt menny. 110111"}},
      {26, CHANGE { set_occasions(rx, 0, {}); }, {3, "Kez.dátum 110111101"}},
      {27, CHANGE { rx.items[0].occasions[1].afa = "  5"; }, {3, "ÁFA hiba-  5"}},
      {28, CHANGE { rx.items[0].menny = Decimal(4); }, {3, "Kevés kezelés dátum"}},
      {29, CHANGE { forvos.add("210701234500012341", "   123"); }, {4, "Dupla vénysz.   123"}},
      {30, CHANGE {
         ftaj = {{"123456788", "210709999900000019", ymd(2024, 1, 2), "     9"},
                 {"123456788", "210701111100000011", ymd(2024, 1, 3), "    11"},
                 {"123456788", "210701234500012341", ymd(2024, 2, 20), "    17"}};
       },
       {4, "2 kúránál több    11"}},
  };
  // In row 30 two of the three cures carry other identifiers and the third is the prescription's
  // own; the text ends with serial 11, the later of the two others. Row 25 shows only six of the
  // nine digits of the code, which brings its text to twenty characters.
  return all;
}

// Everything but the questions is made anew for each call, so no case sees an identifier noted by
// another. The caller passes the questions in to set the answer and to look at them afterwards.
check_result run(const check_case& k, no_question& questions) {
  prescription rx = passing();
  check_context c = march_first_half();
  identifier_register forvos;
  std::vector<cure_row> rows;
  k.change(rx, c, forvos, rows);
  // Built only after the change, which is what fills the rows.
  listed_cures ftaj(rows);
  return ellen1(rx, c, forvos, ftaj, questions);
}

TEST(prescription_check, each_check_gives_its_class_and_text) {
  // Without the count, a case dropped from the table would go unnoticed.
  ASSERT_EQ(cases().size(), 30u);
  for (const check_case& k : cases()) {
    SCOPED_TRACE("row " + std::to_string(k.row));
    no_question questions;
    EXPECT_EQ(run(k, questions), k.expected);
  }
}

// Acceptance is a default check_result. It also leaves a trace: the register then holds the serial
// under the prescription's identifier, which is what row 29 finds the next time.
TEST(prescription_check, a_prescription_passing_all_checks_is_accepted_and_noted) {
  prescription rx = passing();
  identifier_register forvos;
  listed_cures ftaj({});
  no_question questions;
  EXPECT_EQ(ellen1(rx, march_first_half(), forvos, ftaj, questions), check_result{});
  // Stops the test here when nothing was noted, since the next line dereferences the pointer.
  ASSERT_NE(forvos.find(rx.header.orvos), nullptr);
  EXPECT_EQ(*forvos.find(rx.header.orvos), "    17");
  EXPECT_TRUE(questions.asked.empty());
}

// Three rules are broken at once, set in a different order from that of the checks. Row 13 answers
// first; once it is mended, row 19 comes before row 28. check_prescription_data gets neither
// register nor cures, so rows 29 and 30 are outside its reach.
TEST(prescription_check, the_first_failing_check_decides) {
  prescription rx = passing();
  rx.header.naplo = "";                  // row 13
  rx.items[0].menny = Decimal(5);        // row 28
  rx.header.bdat = ymd(2024, 3, 16);     // row 19
  EXPECT_EQ(check_prescription_data(rx, march_first_half()), (check_result{1, "Üres forg.napló"}));
  rx.header.naplo = "N1";
  EXPECT_EQ(check_prescription_data(rx, march_first_half()), (check_result{2, "Beváltás dátuma"}));
}

// Goes through the whole table again with jnodatv set. The four deadline rows must then be
// accepted outright, which also shows that their changed dates break no later rule.
TEST(prescription_check, jnodatv_skips_only_the_deadline_rules) {
  for (const check_case& k : cases()) {
    SCOPED_TRACE("row " + std::to_string(k.row));
    prescription rx = passing();
    check_context c = march_first_half();
    identifier_register forvos;
    std::vector<cure_row> rows;
    k.change(rx, c, forvos, rows);
    rx.header.jnodatv = true;
    listed_cures ftaj(rows);
    no_question questions;
    // Row 21 lies between the deadline rows but is about the order of the dates, so it still
    // refuses.
    const bool deadline = k.row == 20 || (k.row >= 22 && k.row <= 24);
    // A redemption after the period end passes row 19 but then meets row
    // 21, which still applies: the treatments came before it.
    const check_result expected = k.row == 19 ? check_result{2, "Kezelési dátum"}
                                  : deadline  ? check_result{}
                                              : k.expected;
    EXPECT_EQ(ellen1(rx, c, forvos, ftaj, questions), expected);
  }
}

TEST(prescription_check, the_third_cure_is_asked_and_yes_settles_it) {
  const check_case& third = cases().back();
  no_question no;
  EXPECT_EQ(run(third, no), (check_result{4, "2 kúránál több    11"}));
  // Guards the access to the first element below.
  ASSERT_EQ(no.asked.size(), 1u);
  const message& q = no.asked[0];
  // The date in the text is that of datum, 10 March.
  EXPECT_EQ(q.text,
            "TAJ:123456788 Vény:210701234500012341 Felírva:2024.03.10\n\n"
            "Indokolt a több kezelésszám ?");
  EXPECT_EQ(q.title, "2 kúránál több    11");
  EXPECT_EQ(q.icon, mb_icon::question);
  EXPECT_EQ(q.buttons, mb_buttons::yes_no);

  no_question yes;
  yes.answer = true;
  // The same identifier can be run a second time because run starts with an empty register; with a
  // shared one, row 29 would refuse it.
  EXPECT_EQ(run(third, yes), check_result{});
  EXPECT_EQ(yes.asked.size(), 1u);
}

// The first list holds three rows, but only one counts as another cure: the second is this
// prescription's own and the third has a different TAJ.
TEST(prescription_check, the_cure_rule_counts_other_identifiers_of_the_patient_only) {
  prescription rx = passing();
  identifier_register forvos;
  no_question questions;
  // One other cure, and this prescription's own row: no question.
  listed_cures two({{"123456788", "210709999900000019", ymd(2024, 1, 2), "     9"},
                    {"123456788", "210701234500012341", ymd(2024, 2, 20), "    17"},
                    {"999999999", "210701111100000011", ymd(2024, 1, 3), "    11"}});
  EXPECT_EQ(ellen1(rx, march_first_half(), forvos, two, questions), check_result{});
  // A continuation is not asked about, nor a correction.
  for (auto change : {+[](prescription& p) { p.header.folytat = true; },
                      +[](prescription& p) { p.header.korr = "42"; }}) {
    prescription other = passing();
    change(other);
    // A new register is needed, because the first call has already noted this identifier and row
    // 29 would answer before the cure rule.
    identifier_register fresh;
    // Two other identifiers of the same TAJ are enough to bring up the question in row 30, so only
    // folytat or korr can be holding it back here.
    listed_cures three({{"123456788", "210709999900000019", ymd(2024, 1, 2), "     9"},
                        {"123456788", "210701111100000011", ymd(2024, 1, 3), "    11"}});
    EXPECT_EQ(ellen1(other, march_first_half(), fresh, three, questions), check_result{});
  }
  // One questions object served all three calls, so this covers each of them.
  EXPECT_TRUE(questions.asked.empty());
}

// With no items there is nothing for the item rules to refuse, yet the identifier is noted. The
// second call with the same register therefore meets its own serial, 17, and is refused by row 29.
TEST(prescription_check, a_prescription_without_items_passes_the_item_rules_and_takes_part_in_29) {
  prescription rx = passing();
  rx.items.clear();
  rx.dated_rows.clear();
  identifier_register forvos;
  listed_cures ftaj({});
  no_question questions;
  EXPECT_EQ(ellen1(rx, march_first_half(), forvos, ftaj, questions), check_result{});
  EXPECT_NE(forvos.find(rx.header.orvos), nullptr);
  EXPECT_FALSE(joveny(rx));
  EXPECT_EQ(ellen1(rx, march_first_half(), forvos, ftaj, questions),
            (check_result{4, "Dupla vénysz.    17"}));
}

// The copy has lost its occasions, which alone would give the text of row 26, so the repeated code
// must be found before that.
TEST(prescription_check, a_service_listed_twice_is_refused) {
  prescription rx = passing();
  rx.items.push_back(rx.items[0]);
  rx.items[1].occasions.clear();
  EXPECT_EQ(check_prescription_data(rx, march_first_half()),
            (check_result{3, "Dupla TTT 110111101"}));
}

// Three dates against a quantity of 2 are refused just as row 28 refuses three against 4: the two
// numbers must be equal, not merely sufficient. With csoportos set, the comparison is dropped for
// the group code only.
TEST(prescription_check, group_items_are_not_counted_in_group_mode) {
  prescription rx = passing();
  rx.items[0].cikk = "130133310";
  rx.items[0].menny = Decimal(2);
  set_occasions(rx, 0,
                {occasion(ymd(2024, 2, 26)), occasion(ymd(2024, 2, 27)), occasion(ymd(2024, 2, 28))});
  check_context c = march_first_half();
  EXPECT_EQ(check_prescription_data(rx, c), (check_result{3, "Kevés kezelés dátum"}));
  c.csoportos = true;
  EXPECT_EQ(check_prescription_data(rx, c), check_result{});
  rx.items[0].cikk = "130133300";  // not a group item
  // Passes the item its own occasions so that dated_rows is rebuilt with the new code. The
  // parameter is taken by value, so moving it back into the item does no harm.
  set_occasions(rx, 0, rx.items[0].occasions);
  EXPECT_EQ(check_prescription_data(rx, c), (check_result{3, "Kevés kezelés dátum"}));
}

TEST(prescription_check, a_reversal_item_is_counted_by_its_absolute_quantity) {
  prescription rx = passing();
  rx.items[0].menny = Decimal(-3);
  EXPECT_EQ(check_prescription_data(rx, march_first_half()), check_result{});
}

// Calls the VAT rule directly, twice per entry with only the correction flag changed. The two
// answers differ in one entry: class 20 on 1 January 2012 is refused normally but allowed in a
// correction.
TEST(prescription_check, vat_classes_by_treatment_date) {
  struct vat_case {
    const char* afa;
    Date kdat;
    bool normal_ok, correction_ok;
  };
  const vat_case table[] = {
      {"TAM", ymd(2008, 5, 1), true, true},   {"20", ymd(2008, 5, 1), true, true},
      {"25", ymd(2008, 5, 1), false, false},  {"5", ymd(2008, 5, 1), false, false},
      {"20", ymd(2009, 7, 1), true, true},    {"25", ymd(2009, 7, 1), true, true},
      {"27", ymd(2011, 12, 31), false, false}, {"5", ymd(2010, 3, 3), false, false},
      {"TAM", ymd(2012, 1, 1), true, true},   {"20", ymd(2012, 1, 1), false, true},
      {"25", ymd(2024, 3, 1), true, true},    {"27", ymd(2024, 3, 1), true, true},
      {"5", ymd(2024, 3, 1), false, false},   {"", ymd(2024, 3, 1), false, false},
  };
  for (const vat_case& v : table) {
    SCOPED_TRACE(std::string(v.afa) + " " + v.kdat.to_text());
    EXPECT_EQ(vat_class_allowed(v.afa, v.kdat, false), v.normal_ok);
    EXPECT_EQ(vat_class_allowed(v.afa, v.kdat, true), v.correction_ok);
  }
}

// The period moves along with the treatment date and jnodatv switches the deadlines off, so that
// in each year the VAT rule is the one that refuses. For 3 March 2008 the prescription is written
// on 27 February and redeemed on the 29th.
TEST(prescription_check, vat_5_fails_in_every_period) {
  for (const Date kdat : {ymd(2008, 3, 3), ymd(2010, 3, 3), ymd(2024, 3, 3)}) {
    prescription rx = passing();
    rx.header.fdat = kdat.add_days(-5);
    rx.header.bdat = kdat.add_days(-3);
    rx.header.jnodatv = true;
    set_occasions(rx, 0, {occasion(kdat, "  5"), occasion(kdat, "  5"), occasion(kdat, "  5")});
    check_context c = march_first_half();
    c.datum1 = kdat;
    c.datum2 = kdat.add_days(10);
    EXPECT_EQ(check_prescription_data(rx, c), (check_result{3, "ÁFA hiba-  5"})) << kdat;
  }
}

TEST(prescription_check, first_treatment_date_and_joveny) {
  prescription rx = passing();
  EXPECT_EQ(first_treatment_date(rx), ymd(2024, 2, 26));
  EXPECT_TRUE(joveny(rx));
  rx.header.fdat = ymd(2024, 1, 20);  // 37 days before the first treatment
  EXPECT_FALSE(joveny(rx));
  // A correction is exempt from the 30 days between writing and first treatment, so the 37 days no
  // longer count against it.
  rx.header.korr = "42";
  EXPECT_TRUE(joveny(rx));
  rx.header.korr = "";
  // The same 37 days are accepted for this service code, although korr is empty again. Only the
  // item is changed; dated_rows keeps the former code.
  rx.items[0].cikk = "110110100";
  EXPECT_TRUE(joveny(rx));
  // The first row in stored order counts, not the earliest date.
  rx = passing();
  rx.dated_rows = {{"110111101", ymd(2024, 3, 1)}, {"110111101", ymd(2024, 2, 26)}};
  EXPECT_EQ(first_treatment_date(rx), ymd(2024, 3, 1));
}

}  // namespace
}  // namespace balnex::settlement
