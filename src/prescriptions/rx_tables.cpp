/*
 * Collects references to four open tables, which must stay open while the struct is used.
 */
#include "prescriptions/rx_tables.h"

namespace balnex::prescriptions {

rx_tables rx_tables_of(store::work_areas& areas) {
  return {areas.area("forg").table(), areas.area("forgtet").table(), areas.area("forgdat").table(),
          areas.area("cikkek").table()};
}

}  // namespace balnex::prescriptions
