// report_layout: a named report as data: what is printed, in which columns,
// grouped and totalled how, on which page.
//
// A report module (the services list, the error list, the prescription list)
// fills one of these and hands it with a report_row_source to the writer
// (report_pdf.h, report_preview.h). The layout says nothing about fonts or
// points: the renderer turns character widths into page geometry. Texts are
// UTF-8. Plain C++, no Qt, so it may move below the window layer.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "routines/date.h"
#include "shell/report/report_value.h"

namespace balnex {

enum class cell_kind { text, decimal, date };
// `automatic` puts numbers on the right and everything else on the left.
enum class cell_alignment { automatic, left, right, centre };
enum class page_orientation { portrait, landscape };

struct report_column {
  std::string head;
  std::size_t field = 0;  // index of the row source's field printed here
  cell_kind kind = cell_kind::text;
  int decimals = 2;  // places of a decimal value, in screen form "1 234,50"
  // Width: `chars` characters of the body font (its digit width), or, when
  // chars is 0, a share `weight` of what the fixed columns leave over.
  int chars = 0;
  int weight = 0;
  cell_alignment alignment = cell_alignment::automatic;
  bool total = false;  // summed into group and grand totals (decimal columns only)
  // When set, replaces the built-in formatting of this column's values
  // (a legal title number shown as its name, "I"/"N" as "igen"/"nem").
  std::function<std::string(const report_value&)> format;
};

// A group break: consecutive rows whose key is equal (texts compared with
// trailing blanks ignored) form one group. "%1" in the captions stands for
// the group's name: the formatted value of `name_field` (default: the key)
// in the group's first row.
struct report_group {
  std::size_t key_field = 0;
  std::optional<std::size_t> name_field;
  std::string head;           // e.g. "Jogcím: %1"; empty: no head line
  // e.g. "%1 összesen:"; empty: no total line. A total line's caption
  // prints across the columns left of the first totalled column.
  std::string total_caption;
};

// Shorthands for the usual columns and groups; set further members on the
// result when needed.
inline report_column text_column(std::string head, std::size_t field, int chars) {
  report_column column;
  column.head = std::move(head);
  column.field = field;
  column.chars = chars;
  return column;
}
// A text column that takes `weight` shares of the width the others leave.
inline report_column wide_text_column(std::string head, std::size_t field, int weight = 1) {
  report_column column = text_column(std::move(head), field, 0);
  column.weight = weight;
  return column;
}
inline report_column number_column(std::string head, std::size_t field, int chars, int decimals,
                                   bool total = false) {
  report_column column = text_column(std::move(head), field, chars);
  column.kind = cell_kind::decimal;
  column.decimals = decimals;
  column.total = total;
  return column;
}
inline report_column date_column(std::string head, std::size_t field) {
  report_column column = text_column(std::move(head), field, 10);
  column.kind = cell_kind::date;
  return column;
}
inline report_group group_by(std::size_t key_field, std::string head, std::string total_caption) {
  report_group group;
  group.key_field = key_field;
  group.head = std::move(head);
  group.total_caption = std::move(total_caption);
  return group;
}

struct report_layout {
  std::string name;  // the layout's name in the program ("cikkek", "tbhiba")
  std::string title;
  std::vector<std::string> subtitles;  // period, filters: one line each, under the title
  std::string institution;             // the settling institution, top left of every page
  Date print_date;                     // top right of every page; empty: not printed
  page_orientation orientation = page_orientation::portrait;
  int font_points = 9;  // body font size

  std::vector<report_column> columns;
  std::vector<report_group> groups;  // outermost first
  // Printed under the last row when some column is totalled; empty: none.
  std::string grand_total_caption = "Mindösszesen:";
  std::vector<std::string> closing_lines;  // after everything ("Készítette: ....")
};

}  // namespace balnex
