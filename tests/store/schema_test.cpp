/*
 * Checks the table definitions as plain data; no table file is opened or created. Some tests pin
 * exact widths, names and positions for chosen tables, while another walks all_tables() and holds
 * each definition to the same general rules. The tests share nothing but the definitions and can
 * run in any order.
 */
#include "store/table/schema.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

namespace balnex::store {
namespace {

// Sums the declared widths only; the deletion mark that starts each dbf record is not counted.
int data_width(const table_def& t) {
  return std::accumulate(t.fields.begin(), t.fields.end(), 0,
                         [](int sum, const field_def& f) { return sum + f.width; });
}

TEST(schema, settlement_records_have_the_fund_widths) {
  EXPECT_EQ(data_width(table_definition("tbforg")), 382);
  EXPECT_EQ(data_width(table_definition("tbforg6")), 400);
  EXPECT_EQ(data_width(table_definition("xtbforg")), 382);
  EXPECT_EQ(data_width(table_definition("xtbforg6")), 400);
  EXPECT_EQ(data_width(table_definition("tbfej")), 51);
  // A total width cannot show which fields make it up, so presence and absence are checked by
  // name.
  EXPECT_NE(table_definition("xtbforg").field("VENYAZON"), nullptr);
  EXPECT_EQ(table_definition("xtbforg").field("ORVOS"), nullptr);
}

TEST(schema, names_are_found_without_letter_case) {
  // Compares addresses: both spellings must reach the same object, not an equal copy.
  EXPECT_EQ(&table_definition("FORGDAT"), &table_definition("forgdat"));
  EXPECT_NE(table_definition("forg").field("SORSZAM"), nullptr);
  EXPECT_THROW(table_definition("nosuch"), std::out_of_range);
}

TEST(schema, fields_and_tags_are_well_formed) {
  for (const table_def& t : all_tables()) {
    std::set<std::string> names;
    for (const field_def& f : t.fields) {
      // A dbf field descriptor has 11 bytes for the name, the last a terminating zero.
      EXPECT_LE(f.name.size(), 10u) << t.name << "." << f.name;
      EXPECT_TRUE(names.insert(f.name).second) << t.name << "." << f.name;
      EXPECT_GT(f.width, 0) << t.name << "." << f.name;
    }
    for (const tag_def& tag : t.tags) {
      EXPECT_LE(tag.name.size(), 10u) << t.name << " tag " << tag.name;
      for (const key_part& part : tag.parts) {
        EXPECT_NE(t.field(part.field), nullptr) << t.name << " tag " << tag.name;
      }
    }
  }
}

TEST(schema, upgraded_columns_come_last_in_their_order) {
  // `n` must not exceed the field count, or the unsigned subtraction wraps; with 20 fields and n =
  // 3 it starts at index 17.
  auto tail = [](const table_def& t, std::size_t n) {
    std::vector<std::string> names;
    for (std::size_t i = t.fields.size() - n; i < t.fields.size(); ++i) names.push_back(t.fields[i].name);
    return names;
  };
  EXPECT_EQ(tail(table_definition("cikkek"), 9),
            (std::vector<std::string>{"r100ft", "rfar", "rtbar", "rtbft", "rtbsz", "rr100ft",
                                      "rr90ft", "rafa", "erv"}));
  EXPECT_EQ(tail(table_definition("forgtet"), 3),
            (std::vector<std::string>{"fttt", "fmenny", "tmenny"}));
  EXPECT_EQ(table_definition("w_fd").fields.size(), table_definition("forgdat").fields.size());
  // Tags are picked by position, so inserting one before the third breaks this check.
  const auto& sordat = table_definition("forgdat").tags.at(2);
  EXPECT_EQ(sordat.name, "sordat");
  EXPECT_EQ(sordat.parts.at(2).form, key_form::date_text);
  EXPECT_TRUE(table_definition("muvelet").tags.at(0).descending);
}

TEST(schema, container_lists_the_six_core_tables_of_a_code_folder) {
  EXPECT_EQ(container_tables().size(), 6u);
  for (auto name : container_tables()) {
    EXPECT_EQ(table_definition(name).home, table_home::code_folder) << name;
  }
  // With the loop above, equal counts mean both lists hold the same tables, provided
  // container_tables() repeats no name.
  EXPECT_EQ(tables_in(table_home::code_folder).size(), 6u);
}

}  // namespace
}  // namespace balnex::store
