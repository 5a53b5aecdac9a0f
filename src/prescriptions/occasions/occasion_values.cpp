/*
 * Gathers the serial, service code and record number by which the occasion rules address a line.
 */
#include "prescriptions/occasions/occasion_values.h"

#include "prescriptions/rx_rows.h"

namespace balnex::prescriptions {

occasion_line occasion_line_of(const rx_tables& t, std::uint32_t line) {
  return {raw_text(t.forgtet, line, "sorszam"), text_of(t.forgtet, line, "cikk"), line};
}

}  // namespace balnex::prescriptions
