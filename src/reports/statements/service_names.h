// service_names: the names of the services the statements list, looked up
// in cikkek (by its cikk tag) once per code and numbered in the order
// first asked for, so that a statement of a million occasions keeps one
// small number per row instead of the code and the name. Qt-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "routines/codepage.h"
#include "store/cursor/cursor.h"

namespace balnex::reports {

struct service_entry {
  std::string cikk;  // the code as the occasion holds it, trailing blanks removed
  std::string name;  // cikkek.cikknev trimmed; "" when the service is not found
};

class service_names {
 public:
  // REQUIRES: cikkek outlives this; it has the tag "cikk".
  explicit service_names(store::tagged_table& cikkek);

  // The number of the service whose code is `cikk`: the field's bytes as
  // read from an occasion, in that table's code page.
  std::uint32_t number_of(std::string_view cikk, code_page page);
  const service_entry& operator[](std::uint32_t number) const { return entries_[number]; }

 private:
  store::cursor cikkek_;
  std::unordered_map<std::string, std::uint32_t> numbers_;
  std::vector<service_entry> entries_;
};

}  // namespace balnex::reports
