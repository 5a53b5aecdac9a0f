// docs/fund-files.md gives the fund's record layouts by position; the
// positions must be those the work tables (and so the files) have.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "settlement/fund_file_format.h"
#include "store/table/schema.h"

namespace balnex::settlement {
namespace {

struct doc_row {
  std::string name;
  std::vector<std::size_t> numbers;  // from, width (twice for the data record)
};

// The rows of the table under `heading`, up to the next heading.
std::vector<doc_row> rows_under(const std::string& doc, const std::string& heading) {
  const std::size_t start = doc.find("## " + heading);
  EXPECT_NE(start, std::string::npos) << heading;
  const std::size_t end = doc.find("\n## ", start + 1);
  std::istringstream in(doc.substr(start, end == std::string::npos ? end : end - start));
  std::vector<doc_row> out;
  const std::regex row(R"(^\| ([A-Z0-9]+) \|((?: \d+ \|)+))");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, row)) continue;
    doc_row r{m[1], {}};
    std::istringstream numbers(m[2].str());
    for (std::string cell; std::getline(numbers, cell, '|');)
      if (cell.find_first_not_of(' ') != std::string::npos) r.numbers.push_back(std::stoul(cell));
    out.push_back(std::move(r));
  }
  return out;
}

// Checks the rows' names, starts and widths (columns `from`, `from + 1`)
// against the table's fields; returns the record length.
std::size_t check(const std::vector<doc_row>& rows, std::string_view table, std::size_t from) {
  const auto& fields = store::table_definition(table).fields;
  EXPECT_EQ(rows.size(), fields.size()) << table;
  std::size_t at = 1;
  for (std::size_t i = 0; i < std::min(rows.size(), fields.size()); ++i) {
    SCOPED_TRACE(std::string(table) + " " + fields[i].name);
    EXPECT_EQ(rows[i].name, fields[i].name);
    EXPECT_EQ(rows[i].numbers.at(from), at);
    EXPECT_EQ(rows[i].numbers.at(from + 1), static_cast<std::size_t>(fields[i].width));
    at += static_cast<std::size_t>(fields[i].width);
  }
  return at - 1;
}

TEST(fund_files_doc, gives_the_positions_and_widths_the_files_have) {
  std::ifstream in(std::string(BALNEX_FIXTURES) + "/../../docs/fund-files.md");
  ASSERT_TRUE(in) << "docs/fund-files.md";
  std::stringstream s;
  s << in.rdbuf();
  const std::string doc = s.str();
  EXPECT_EQ(check(rows_under(doc, "Header record"), "tbfej", 0), header_record_length);
  const auto data = rows_under(doc, "Data record");
  EXPECT_EQ(check(data, "tbforg", 0), data_record_length_382);
  EXPECT_EQ(check(data, "tbforg6", 2), data_record_length_400);
}

}  // namespace
}  // namespace balnex::settlement
