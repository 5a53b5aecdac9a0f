/*
 * Builds the page number and print date texts; an empty date drops the label too.
 */
#include "shell/report/report_wording.h"

namespace balnex {

std::string page_number_text(int page, int pages) {
  return "Oldal: " + std::to_string(page) + " / " + std::to_string(pages);
}

std::string print_date_text(Date date) {
  return date.empty() ? std::string{} : "Nyomtatva: " + date.to_text();
}

}  // namespace balnex
