// pruning_build: the renumbered tables of the deletion of old
// prescriptions, written beside the tables in use, which are only read.
//
// forg's successor holds the kept prescriptions in the order given, with
// the serials 1, 2, 3 ...; forgtet's and forgdat's hold the rows whose
// serial is that of a kept prescription, under its new serial, grouped by
// the new serial and, within one prescription, in the order of their
// sorszam tag. Rows of the other prescriptions are left behind. Each new
// table has the structure of its table and an index of the same tags,
// built in one pass, and is synced with its index before the call returns.
//
// Large tables are read in one pass each (plus one for the rows kept), the
// new ones written in large batches; nothing costs per row more than a
// look-up among the kept serials.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "masterdata/company/pruning_marker.h"
#include "store/index/tagged_table.h"

namespace balnex::masterdata {

struct pruning_progress {
  enum class step { prescriptions, items, occasions, indexes };
  step at = step::prescriptions;
  std::uint32_t done = 0, total = 0;
};
using pruning_progress_fn = std::function<void(const pruning_progress&)>;

// The serial n right-aligned in six characters. Throws store_error beyond
// 999 999.
std::string serial_text(std::uint32_t n);

// Writes files[0..2].fresh (with its index) for forg, forgtet and forgdat.
// `kept` are forg's record numbers of the prescriptions kept, in their new
// order. `progress` (may be empty) hears of each batch and of each step's
// end.
void build_fresh_tables(store::vfs& fs, std::span<store::tagged_table* const> tables,
                        std::span<const std::uint32_t> kept, std::span<const pruned_files> files,
                        const pruning_progress_fn& progress);

}  // namespace balnex::masterdata
