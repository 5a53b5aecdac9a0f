// new_prescription: what New fills into the blank record it appended to
// forg (set_etc_control), inside the transaction that New opened.
//
// 1. The installation's placeholder goes: record 1, when it has an empty
//    serial and is not the new record itself, is deleted (Undo brings it
//    back with the rest of the transaction).
// 2. The serial, from the serial taker (below).
// 3. Record date, dispensing place and legal title come from the
//    prescription with the highest serial: its record date, its place (or
//    "3000" when empty) and its title (or 1 when 0). Without one, or when
//    its record date is empty: today, "3000" and 1.
// Every other field of the new record stays empty. Qt-free.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "routines/date.h"
#include "store/cursor/work_area.h"
#include "store/index/tagged_table.h"

namespace balnex::prescriptions {

inline constexpr std::string_view default_place = "3000";

// The highest serial number in forg (0 when no record has one), read
// through the sorszam tag: blank serials sort first, so the new blank
// record and the placeholder never count.
int highest_serial(store::tagged_table& forg);

// Where a new prescription's serial number comes from: New hands it to
// new_prescription_defaults. take_next_serial is the highest serial + 1 as
// this process sees the table, right for a table no other desk can write.
using serial_taker = std::function<int(store::tagged_table& forg)>;
int take_next_serial(store::tagged_table& forg);

// The serial taker of the prescription form, whose desk may share the
// folder with others. For a forg of the current container the serial is
// taken under the container's value lock (work_area::take_next_value):
// one above the highest serial committed by any desk, skipping the ones
// other desks hold in open transactions, and held by New's transaction
// until it ends (Undo frees it again); so two desks pressing New at the
// same moment get different serials. REQUIRES that transaction to be
// open; throws store_busy when another desk keeps the commit lock long.
// A forg outside a container (a free table, no container current) gets
// take_next_serial.
serial_taker desk_serial_taker(store::work_areas& areas);

struct prescription_defaults {
  std::string sorszam;  // six characters, right-aligned
  Date datum;
  std::string forghely;
  int jog = 1;
};

// The defaults as set_etc_control writes them. Reads only.
prescription_defaults new_prescription_defaults(store::tagged_table& forg, Date today,
                                                const serial_taker& take = take_next_serial);

// Removes the placeholder and writes the defaults into the new record
// `new_recno`; returns what it wrote.
prescription_defaults fill_new_prescription(store::tagged_table& forg, std::uint32_t new_recno,
                                            Date today,
                                            const serial_taker& take = take_next_serial);

// Step 1 alone: true when the placeholder was there and is now deleted.
bool remove_placeholder(store::tagged_table& forg, std::uint32_t new_recno);

}  // namespace balnex::prescriptions
