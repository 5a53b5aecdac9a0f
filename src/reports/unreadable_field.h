// unreadable_field: the failure of a statement or list that meets a stored
// value it cannot read (letters in a number, an impossible date): an
// unexpected fault of the data, for the error handler, naming the table,
// the record and the field. Qt-free.
#pragma once

#include <cstdint>

#include "store/index/tagged_table.h"

namespace balnex::reports {

// Throws std::runtime_error.
[[noreturn]] void unreadable_field(const store::tagged_table& table, std::uint32_t recno,
                                   const char* field);

}  // namespace balnex::reports
