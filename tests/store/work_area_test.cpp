/*
 * Tests work_areas and the routines built on it, which open, close, search and refill tables by
 * alias, on a file system held in memory. GoogleTest makes a new fixture for each test, so no open
 * table or selection carries over. Two rules run through the tests: a routine closes only what it
 * opened itself, and it leaves the caller's selection as it found it.
 */
#include "store/cursor/work_area.h"

#include <gtest/gtest.h>

#include "store/file/memory_vfs.h"
#include "store/table/schema.h"
#include "store/store_test_support.h"
#include "store/cursor/work_area_routines.h"

namespace balnex::store {
namespace {

using testing::test_options;

// areas works on fs, so fs is declared first: it is built before areas and destroyed after it.
struct work_area_test : ::testing::Test {
  memory_vfs fs;
  work_areas areas{fs, "/prog", test_options()};
  // The table object that create returns is dropped at once, so the tests open the file afresh.
  void make(const std::filesystem::path& path, std::string_view definition) {
    const table_def& d = table_definition(definition);
    tagged_table::create(fs, path, d.fields, d.tags, test_options());
  }
  void SetUp() override {
    make("/prog/cegek.dbf", "cegek");
    make("/prog/meghajto.dbf", "meghajto");
    make("/prog/D123456/tbhiba.dbf", "tbhiba");
    make("/prog/data/bnotorzs.dbf", "bnotorzs");
    tagged_table bno(fs, "/prog/data/bnotorzs.dbf", table_definition("bnotorzs").tags,
                     test_options());
    // Appended out of code order on purpose: record 1 is M1990 but A01 comes first by code, so a
    // test can tell the tag's order from record order.
    for (auto code : {"M1990", "A01", "Z99"}) {
      auto r = bno.new_record();
      r.set_text("kod10", code);
      bno.append(r);
    }
  }
};

TEST_F(work_area_test, kinyit_opens_once_and_becsuk_closes_exactly_what_it_opened) {
  std::string opened = kinyit(areas, "cegek");
  // Each alias is followed by a comma, so the results of several calls can be joined with += and
  // handed to becsuk in one go.
  EXPECT_EQ(opened, "cegek,");
  EXPECT_TRUE(areas.is_open("CEGEK"));
  // Open already: "" and nothing done; closing that result leaves it open.
  const std::string again = kinyit(areas, "/prog/cegek.dbf", "Cegek");
  EXPECT_EQ(again, "");
  becsuk(areas, again);
  EXPECT_TRUE(areas.is_open("cegek"));
  opened += kinyit(areas, "/prog/D123456/tbhiba", "", "", true);
  // The second argument is the alias, and it is drv, not the table's name, that goes into the
  // list.
  opened += kinyit(areas, "meghajto", "drv");
  EXPECT_EQ(opened, "cegek,tbhiba,drv,");
  EXPECT_TRUE(areas.area("tbhiba").exclusive());
  // The first empty field ends the list.
  becsuk(areas, "drv,,cegek");
  EXPECT_FALSE(areas.is_open("drv"));
  EXPECT_TRUE(areas.is_open("cegek"));
  // The list still names drv, closed above; an alias that is no longer open does no harm.
  becsuk(areas, opened);
  EXPECT_TRUE(areas.aliases().empty());
}

TEST_F(work_area_test, kinyit_keeps_the_selection_and_sets_the_order) {
  kinyit(areas, "cegek");
  areas.select("cegek");
  kinyit(areas, "bnotorzs", "", "bno");
  EXPECT_EQ(areas.selected()->alias(), "cegek");
  EXPECT_EQ(areas.area("bnotorzs").pointer().order(), "bno");
  // The pointer stands on the first record by the tag, A01, although that was the second one
  // appended.
  EXPECT_EQ(areas.area("bnotorzs").pointer().text("kod10"), "A01");
}

TEST_F(work_area_test, kinyit_fails_loudly_when_a_table_cannot_be_opened) {
  EXPECT_THROW(kinyit(areas, "nincsilyen"), store_error);
  // A settlement work table is never found by its bare name.
  EXPECT_THROW(kinyit(areas, "tbhiba"), store_error);
  kinyit(areas, "/prog/D123456/tbhiba.dbf", "", "", true);
  // A second set of work areas on the same file system has its own aliases, so the table opened
  // exclusively above is not simply found open here.
  work_areas other(fs, "/prog", test_options());
  EXPECT_THROW(kinyit(other, "/prog/D123456/TBHIBA.DBF"), store_error);
  EXPECT_THROW(kinyit(other, "cegek", "", "nincstag"), store_error);
  // When the order cannot be set, the table must not stay open: the caller got no list back to
  // pass to becsuk.
  EXPECT_FALSE(other.is_open("cegek"));
}

TEST_F(work_area_test, BNOPAROS_seeks_exactly_and_restores_the_selection) {
  kinyit(areas, "cegek");
  areas.select("cegek");
  const Date day = *Date::from_ymd(2024, 10, 25);
  EXPECT_TRUE(BNOPAROS(areas, "A01", day));
  // A trailing blank does not count, while A0, only the start of A01, is no match.
  EXPECT_TRUE(BNOPAROS(areas, "M1990 ", day));
  EXPECT_FALSE(BNOPAROS(areas, "A0", day)) << "only a whole code matches";
  EXPECT_FALSE(BNOPAROS(areas, "B20", day));
  EXPECT_FALSE(BNOPAROS(areas, "", day));
  EXPECT_EQ(areas.selected()->alias(), "cegek");
  EXPECT_FALSE(areas.is_open("bnotorzs")) << "it closes what it opened";
  // An open list is used as it is and stays open.
  kinyit(areas, "bnotorzs", "", "bno");
  EXPECT_TRUE(BNOPAROS(areas, "Z99", day));
  EXPECT_TRUE(areas.is_open("bnotorzs"));
  areas.select_none();
  // With nothing selected beforehand, nothing may be selected afterwards either, even though the
  // search used an open table.
  EXPECT_TRUE(BNOPAROS(areas, "A01", day));
  EXPECT_EQ(areas.selected(), nullptr);
}

// Positions count from 1 and ignore case. 0 means that no table is selected or that the selected
// one has no such field.
TEST_F(work_area_test, FIELDPOS_counts_in_the_selected_table) {
  EXPECT_EQ(FIELDPOS(areas, "varos"), 0);
  kinyit(areas, "cegek");
  areas.select("cegek");
  EXPECT_EQ(FIELDPOS(areas, "gyfnev"), 1);
  EXPECT_EQ(FIELDPOS(areas, "VAROS"), 2);
  EXPECT_EQ(FIELDPOS(areas, "tbkod"), 3);
  EXPECT_EQ(FIELDPOS(areas, "rcpsor"), 0);
}

TEST_F(work_area_test, the_drive_table_is_refilled_from_the_rows_given) {
  EXPECT_THROW(fill_meghajto(areas, {}), store_error);
  kinyit(areas, "meghajto");
  const std::vector<drive_caption> first = {{"A:", "Cserélhető eszköz (Floppy)"},
                                            {"C:", "Merevlemez"},
                                            {"E:", "Cserélhető eszköz (PEN drive)"}};
  fill_meghajto(areas, first);
  // Shorter than the first list, so a row left over from the first filling would show up in the
  // count of 2 below.
  const std::vector<drive_caption> second = {{"C:", "Merevlemez"}, {"Z:", "Hálózati meghajtó"}};
  fill_meghajto(areas, second);
  areas.close("meghajto");
  // Read through a new table object after the close, so the checks see what reached the file.
  // Access is by record number, so no tags are given.
  tagged_table t(fs, "/prog/meghajto.dbf", {}, test_options());
  ASSERT_EQ(t.record_count(), 2u);
  EXPECT_EQ(t.record(1).text_trimmed("megh"), "C:");
  EXPECT_EQ(t.record(2).text_trimmed("nev"), "Hálózati meghajtó");
  EXPECT_EQ(t.record(2).raw("nev").substr(0, 2), "H\xE1");  // code page 1250 on disk
}

TEST_F(work_area_test, aliases_select_and_close_without_regard_to_case) {
  areas.open({"cegek", "Elso"});
  areas.open({"meghajto"});
  // An alias already in use is a std::invalid_argument, unlike the store_error for selecting an
  // unknown one.
  EXPECT_THROW(areas.open({"cegek", "ELSO"}), std::invalid_argument);
  areas.select("ELSO");
  EXPECT_EQ(areas.selected()->alias(), "Elso");
  EXPECT_THROW(areas.select("nincs"), store_error);
  EXPECT_TRUE(areas.close("elso"));
  // Closing the selected area leaves nothing selected; no other open area takes its place.
  EXPECT_EQ(areas.selected(), nullptr);
  // Closing an alias that is not open returns false and does not throw.
  EXPECT_FALSE(areas.close("elso"));
  areas.close_all();
  EXPECT_TRUE(areas.aliases().empty());
}

}  // namespace
}  // namespace balnex::store
