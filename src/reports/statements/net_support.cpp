/*
 * Takes the VAT out of one amount and rounds it: 100 at 5 % gives 95.24.
 */
#include "reports/statements/net_support.h"

#include "masterdata/catalogue/service_rules.h"

namespace balnex::reports {

Decimal net_support(Decimal tbft, std::string_view afa) {
  return masterdata::netto(tbft, afa).round(2);
}

}  // namespace balnex::reports
