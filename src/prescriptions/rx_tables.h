// rx_tables: the tables of a settlement code that the prescription rules
// work on, and the tags they use. The form opens them (forg, forgtet,
// forgdat, cikkek by bare name, in the code's container) and hands them to
// the rules; the rules walk them with cursors of their own, so the form's
// record pointers stay where they are.
//
// Everything the rules write goes through these tables, so while the form
// holds a transaction open (New or Modify to Save or Undo) it is part of
// that transaction. Qt-free.
#pragma once

#include <string_view>

#include "store/cursor/work_area.h"
#include "store/index/tagged_table.h"

namespace balnex::prescriptions {

struct rx_tables {
  store::tagged_table& forg;     // headers; tags sorszam, datum, orvos, taj
  store::tagged_table& forgtet;  // lines; tags sorszam, sorcikk
  store::tagged_table& forgdat;  // occasions; tags sorszam, sorcikk, sordat
  store::tagged_table& cikkek;   // services; tags cikk, cikknev
};

// The four tables open under their own names as aliases. Throws
// store::store_error when one is not open.
rx_tables rx_tables_of(store::work_areas& areas);

inline constexpr std::string_view serial_tag = "sorszam";
inline constexpr std::string_view serial_code_tag = "sorcikk";
inline constexpr std::string_view identifier_tag = "orvos";
inline constexpr std::string_view taj_tag = "taj";
inline constexpr std::string_view service_code_tag = "cikk";

}  // namespace balnex::prescriptions
