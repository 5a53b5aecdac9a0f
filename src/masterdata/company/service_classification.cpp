/*
 * Walks all of cikkek once, deleted records included, and flips the deletion mark only where it
 * disagrees with the class digit, counting both kinds of change.
 */
#include "masterdata/company/service_classification.h"

#include <string>

namespace balnex::masterdata {

classification_result keep_services_of_class(store::cursor& cikkek, char digit) {
  classification_result result;
  const std::string order = cikkek.order();
  cikkek.set_order("");
  cikkek.show_deleted(true);
  for (bool on = cikkek.go_top(); on; on = cikkek.skip()) {
    const store::record_view r = cikkek.record();
    // Index 6 is the seventh character, so the length test must come first.
    const std::string code(r.raw("cikk"));
    const bool keep = code.size() >= 7 && code[6] == digit;
    if (keep && r.deleted()) {
      cikkek.recall();
      ++result.recalled;
    } else if (!keep && !r.deleted()) {
      cikkek.delete_record();
      ++result.deleted;
    }
  }
  cikkek.show_deleted(false);
  // The order is restored before go_top, so the top is the caller's.
  cikkek.set_order(order);
  cikkek.go_top();
  return result;
}

}  // namespace balnex::masterdata
