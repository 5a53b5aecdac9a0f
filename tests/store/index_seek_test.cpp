// Seeks of typed values through key_builder keys on an index, in both
// directions: what the table layer's SEEK will do.
#include <gtest/gtest.h>

#include "index_fixture.h"
#include "store/index/key_builder.h"

namespace balnex::store {
namespace {

using namespace testing;

class index_seek : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::string> names = {"Masszázs", "Kádfürdő", "Iszapkezelés", "Kád", "Kagyló",
                                            "Kádfürdő szénsavas", "kádfürdő", "Csaba", "Czuczor"};
    std::vector<tag_contents> contents = {{up, {}}, {down, {}}};
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string record = " " + from_utf8(names[i], code_page::cp1250);
      record.resize(41, ' ');
      records.push_back(record);
      key_bytes k;
      builder.record_key(record, k);
      for (auto& c : contents) c.entries.add(k, static_cast<std::uint32_t>(i + 1));
    }
    index = env.create();
    index->rebuild(contents, rebuild_mode::drop_others);
  }

  // The record found by seeking `typed` on the tag, 0 when none.
  std::uint32_t seek(std::size_t tag, const std::string& typed, bool exact = false) {
    key_bytes k;
    builder.search_key(typed, index->tag(tag).descending && !exact ? key_bound::upper : key_bound::lower, k);
    index_cursor c(*index, tag);
    bool on = exact ? c.find(k) : c.seek(k);
    return on ? c.recno() : 0;
  }

  std::vector<field_slot> fields = {{{"cikknev", field_type::character, 40, 0}, 1}};
  tag_def up{"cikknev", {{"cikknev"}}, false};
  tag_def down{"cikkcsok", {{"cikknev"}}, true};
  key_builder builder{fields, code_page::cp1250, up};
  std::vector<std::string> records;
  index_env env;
  std::unique_ptr<index_file> index;
};

TEST_F(index_seek, typed_values_seek_in_both_orders) {
  struct row {
    std::string typed;
    std::uint32_t ascending;   // first at or after, ascending
    std::uint32_t descending;  // first in descending order at or below it (as a beginning)
  };
  // Ascending: Czuczor 9, Csaba 8, Iszapkezelés 3, Kád 4, Kádfürdő 2 and 7
  // (one key), Kádfürdő szénsavas 6, Kagyló 5, Masszázs 1.
  const std::vector<row> rows = {
      {"KÁD", 4, 6},
      {"kádf", 2, 6},
      {"KÁDFÜRDŐ", 2, 6},  // descending: a beginning, so the longer name first
      {"C", 9, 9},         // "Csaba" begins with a C, but cs is a letter of its own
      {"CS", 8, 8},
      {"Zzz", 0, 1},
      {"A", 9, 0},
  };
  for (const row& r : rows) {
    EXPECT_EQ(seek(0, r.typed), r.ascending) << r.typed;
    EXPECT_EQ(seek(1, r.typed), r.descending) << r.typed;
  }
}

TEST_F(index_seek, exact_seeks_typed_in_capitals_find_the_stored_text) {
  EXPECT_EQ(seek(0, "KÁDFÜRDŐ SZÉNSAVAS", true), 6u);
  EXPECT_EQ(seek(1, "KÁDFÜRDŐ SZÉNSAVAS", true), 6u);
  EXPECT_EQ(seek(0, "KÁDFÜRDŐ", true), 2u);  // equal keys in record order...
  EXPECT_EQ(seek(1, "KÁDFÜRDŐ", true), 7u);  // ...reversed on the descending tag
  EXPECT_EQ(seek(0, "iszapkezelés   ", true), 3u);
  EXPECT_EQ(seek(0, "KÁDF", true), 0u);  // a beginning is not an exact key
  EXPECT_EQ(seek(0, "Iszapkezeles", true), 0u);  // accents count
}

}  // namespace
}  // namespace balnex::store
