/*
 * Turns a code's raw field bytes into a small number, searching the table only the first time
 * those bytes are seen. A code that is not found is remembered too, with an empty name, so it is
 * not searched for again.
 */
#include "reports/statements/service_names.h"

#include "masterdata/catalogue/service_search.h"
#include "routines/text_routines.h"

namespace balnex::reports {

service_names::service_names(store::tagged_table& cikkek) : cikkek_(cikkek) {
  cikkek_.set_order(masterdata::code_tag);
}

std::uint32_t service_names::number_of(std::string_view cikk, code_page page) {
  const std::string key(cikk);
  if (const auto found = numbers_.find(key); found != numbers_.end()) return found->second;
  service_entry entry;
  entry.cikk = std::string(trim_right(to_utf8(cikk, page)));
  if (!entry.cikk.empty() && masterdata::seek_exact_code(cikkek_, entry.cikk))
    entry.name = std::string(trim_both(cikkek_.record().text_trimmed("cikknev")));
  // Taken before the push, so it is the new entry's index: 0 for the first code.
  const auto number = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back(std::move(entry));
  numbers_.emplace(key, number);
  return number;
}

}  // namespace balnex::reports
