// record_bindings: the kit's boxes bound to fields of a work area's
// current record, as the catalogue forms bind them. At the end of the
// table a box shows an empty value, and nothing is written. Qt-free.
#pragma once

#include <memory>
#include <string>

#include "routines/date.h"
#include "routines/decimal.h"
#include "shell/binding.h"
#include "store/cursor/work_area.h"

namespace balnex::masterdata {

// Trimmed on the right when `keep_leading` (the support and VAT classes,
// stored with their leading blanks), trimmed on both sides otherwise.
std::unique_ptr<shell::binding<std::string>> text_field(store::work_area& area, std::string field,
                                                       bool keep_leading = false);
// Throws store::store_error when a value does not fit its field.
std::unique_ptr<shell::binding<Decimal>> number_field(store::work_area& area, std::string field);
std::unique_ptr<shell::binding<bool>> logical_field(store::work_area& area, std::string field);
std::unique_ptr<shell::binding<Date>> date_field(store::work_area& area, std::string field);

}  // namespace balnex::masterdata
