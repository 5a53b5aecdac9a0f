// forglist_report: the printed prescription list: its layout (the filters
// in the heading, one column per printed field) and its rows, the item
// rows followed by the total rows of slista.
//
// A total row prints in bold without its "*": its name in the name column
// ("jogcím összesen" beside "NORM" in the code column for a title, "összesen
// ***" beside "MIND" for the whole list) and its amounts in theirs. The
// heading "Összesítések:" prints in bold in the name column; a separator
// prints as an empty line. Qt-free.
#pragma once

#include <string>
#include <vector>

#include "reports/prescription_list/forglist_filters.h"
#include "reports/prescription_list/forglist_rows.h"
#include "shell/report/report_layout.h"
#include "shell/report/vector_report_rows.h"

namespace balnex::reports {

// What the heading shows of the filters besides their values: the names
// the window's lists show for the chosen place and legal title.
struct forglist_heading {
  std::string institution;
  Date printed;
  std::string place_name;  // forghely.forgnev of the chosen place, "" for none
  std::string title_name;  // the long name of the chosen legal title, "" for none
};

report_layout forglist_report_layout(const forglist_filters& filters, const forglist_heading& heading);

// The heading's lines for the filters, each one named, "mind" where none
// is set.
std::vector<std::string> forglist_filter_lines(const forglist_filters& filters,
                                               const forglist_heading& heading);

// The rows as forglist_print_rows gives them, fields in the layout's order.
vector_report_rows forglist_report_rows(const std::vector<forglist_row>& rows);

}  // namespace balnex::reports
