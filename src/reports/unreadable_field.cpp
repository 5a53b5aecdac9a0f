/*
 * Ends the reading with an exception whose text, after the table's path, runs like ", record 12:
 * kdat cannot be read".
 */
#include "reports/unreadable_field.h"

#include <stdexcept>
#include <string>

namespace balnex::reports {

void unreadable_field(const store::tagged_table& table, std::uint32_t recno, const char* field) {
  throw std::runtime_error(table.path().string() + ", record " + std::to_string(recno) + ": " +
                           field + " cannot be read");
}

}  // namespace balnex::reports
