// report_wording: the fixed Hungarian texts every printed page carries.
//
// Kept in one place so that the preview, the printer and the PDF say the
// same, and tests can look for them. Plain C++, no Qt.
#pragma once

#include <string>

#include "routines/date.h"

namespace balnex {

// "Oldal: 2 / 5"
std::string page_number_text(int page, int pages);
// "Nyomtatva: 2024.10.25"; "" for the empty date.
std::string print_date_text(Date date);

}  // namespace balnex
