// The sample fund catalogue as the template's oep table holds it: codes and
// prices follow the rules the pricing relies on, and every case of those
// rules has an entry.
#include "maintenance/template/sample_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "maintenance/template/installation_template.h"
#include "routines/environment.h"
#include "routines/text_routines.h"
#include "template_fixture.h"

namespace balnex::maintenance {
namespace {

using testing::open_read;
using testing::shared_template;

std::string right_aligned3(std::string_view s) {
  const std::string t(trim_both(s));
  return std::string(t.size() < 3 ? 3 - t.size() : 0, ' ') + t;
}

TEST(sample_catalogue, codes_follow_the_code_rules_and_cover_every_case) {
  store::table oep = open_read(shared_template() / "data" / "oep.dbf");
  ASSERT_GE(oep.record_count(), 15u);
  ASSERT_LE(oep.record_count(), 25u);
  std::set<std::string> codes;
  std::set<char> levels;
  int fifty_two = 0, twenty = 0, group = 0;
  for (std::uint32_t i = 1; i <= oep.record_count_with_deleted(); ++i) {
    const std::string cikk = oep.record(i).text("cikk");
    SCOPED_TRACE(cikk);
    ASSERT_EQ(cikk.size(), 9u);
    EXPECT_TRUE(std::all_of(cikk.begin(), cikk.end(), ::isdigit));
    EXPECT_TRUE(codes.insert(cikk).second) << "duplicate";
    EXPECT_NE(std::string("123").find(cikk[6]), std::string::npos) << "level";
    levels.insert(cikk[6]);
    (cikk.back() == '0' ? fifty_two : twenty)++;
    if (cikk.ends_with("310")) ++group;
    EXPECT_TRUE(oep.record(i).text_trimmed("teljnev").ends_with("(minta)"));
  }
  EXPECT_EQ(levels, (std::set<char>{'1', '2', '3'}));
  EXPECT_GE(fifty_two - group, 2);  // up to 52 treatments, not group
  EXPECT_GE(twenty, 2);
  EXPECT_GE(group, 2);
}

TEST(sample_catalogue, prices_follow_the_price_rules_and_cover_every_case) {
  store::table oep = open_read(shared_template() / "data" / "oep.dbf");
  const std::set<std::string> classes(xtamsz.begin(), xtamsz.end());
  const std::set<std::string> vat(xafa.begin(), xafa.end());
  std::set<std::string> classes_seen, vat_seen;
  std::set<Date> erv_seen;
  int below = 0, equal = 0, no_support = 0, full_support = 0;
  int titles_on[5] = {}, titles_off[5] = {};
  for (std::uint32_t i = 1; i <= oep.record_count_with_deleted(); ++i) {
    const store::record_view r = oep.record(i);
    SCOPED_TRACE(r.text("cikk"));
    const Decimal far = *r.number("far"), tbar = *r.number("tbar"), tbft = *r.number("tbft");
    EXPECT_GT(far, Decimal(0));
    EXPECT_GT(tbar, Decimal(0));
    EXPECT_LE(tbar, far);
    EXPECT_GE(tbft, Decimal(0));
    EXPECT_LE(tbft, far);
    (tbar < far ? below : equal)++;
    if (tbft.is_zero()) ++no_support;
    if (tbft == far) ++full_support;
    // An amount of a title exists only where the title is admitted.
    for (const auto& [flag, amount] : {std::pair{"r100", "r100ft"}, std::pair{"r90", "r90ft"}}) {
      const Decimal a = *r.number(amount);
      EXPECT_GE(a, Decimal(0));
      EXPECT_LE(a, far);
      if (!r.logical(flag)) {
        EXPECT_TRUE(a.is_zero()) << amount;
      }
    }
    const char* flags[5] = {"rhon", "rkgy", "ruba", "r100", "r90"};
    for (int k = 0; k < 5; ++k) (r.logical(flags[k]) ? titles_on[k] : titles_off[k])++;
    const std::string tbsz = right_aligned3(r.text("tbsz"));
    EXPECT_TRUE(classes.count(tbsz)) << tbsz;
    classes_seen.insert(tbsz);
    EXPECT_TRUE(vat.count(r.text("afa"))) << r.text("afa");
    vat_seen.insert(r.text("afa"));
    ASSERT_FALSE(r.date("erv")->empty());
    erv_seen.insert(*r.date("erv"));
  }
  EXPECT_EQ(classes_seen, classes);
  EXPECT_EQ(vat_seen, vat);
  EXPECT_EQ(erv_seen, (std::set<Date>{sample_oep_first_erv(), sample_oep_second_erv()}));
  EXPECT_GE(below, 2);
  EXPECT_GE(equal, 2);
  EXPECT_GE(no_support, 1);
  EXPECT_GE(full_support, 1);
  for (int k = 0; k < 5; ++k) {
    EXPECT_GE(titles_on[k], 1) << k;
    EXPECT_GE(titles_off[k], 1) << k;
  }
}

TEST(sample_catalogue, the_written_table_holds_the_catalogue_exactly) {
  store::table oep = open_read(shared_template() / "data" / "oep.dbf");
  ASSERT_EQ(oep.record_count(), sample_oep().size());
  std::uint32_t i = 0;
  for (const oep_entry& e : sample_oep()) {
    const store::record_view r = oep.record(++i);
    SCOPED_TRACE(e.cikk);
    EXPECT_EQ(r.text("cikk"), e.cikk);
    EXPECT_EQ(r.text_trimmed("cikknev"), e.cikknev);
    EXPECT_EQ(r.text_trimmed("kisz"), e.kisz);
    EXPECT_EQ(r.number("far"), e.far);
    EXPECT_EQ(r.number("tbft"), e.tbft);
    EXPECT_EQ(r.number("r90ft"), e.r90ft);
    EXPECT_EQ(r.text("tbsz"), std::string(e.tbsz).append(3 - e.tbsz.size(), ' '));
    EXPECT_EQ(r.logical("ruba"), e.ruba);
    EXPECT_EQ(r.date("erv"), e.erv);
  }
}

TEST(sample_catalogue, code_lists_and_the_sample_diagnosis_list) {
  store::table korrtip = open_read(shared_template() / "data" / "korrtip.dbf");
  std::set<std::string> codes;
  for (std::uint32_t i = 1; i <= korrtip.record_count(); ++i) {
    codes.insert(korrtip.record(i).text("kod"));
  }
  EXPECT_EQ(codes, (std::set<std::string>{"41", "42", "43", "44"}));

  testing::temp_folder dir;
  write_sample_bnotorzs(dir.path());
  store::table bno = open_read(dir.path() / "bnotorzs.dbf");
  EXPECT_GE(bno.record_count(), 24u);
  std::set<std::string> seen;
  for (std::uint32_t i = 1; i <= bno.record_count(); ++i) {
    const std::string code = bno.record(i).text_trimmed("kod10");
    EXPECT_TRUE(ALFANUM(code)) << code;
    EXPECT_TRUE(seen.insert(code).second) << code;
  }
  EXPECT_TRUE(seen.count("M1700"));
}

}  // namespace
}  // namespace balnex::maintenance
