/*
 * Describes three grid columns: two read a named field, while the third names none and builds its
 * text from five flags of the record.
 */
#include "masterdata/catalogue/catalogue_columns.h"

#include "masterdata/catalogue/service_rules.h"

namespace balnex::masterdata {

std::vector<shell::grid_column> catalogue_columns() {
  return {{"TTT", "cikk", 10},
          {"Megnevezés", "cikknev", 40},
          {"Jogcímek", "", 8, [](const store::record_view& r) {
             return jogki({r.logical("rhon"), r.logical("rkgy"), r.logical("ruba"),
                           r.logical("r100"), r.logical("r90")});
           }}};
}

}  // namespace balnex::masterdata
