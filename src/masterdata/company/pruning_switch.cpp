/*
 * Turns each pruned table into a two-step unit and hands the list to file_switch, which does the
 * renames or the removal; nothing is kept between calls.
 */
#include "masterdata/company/pruning_switch.h"

#include <vector>

#include "masterdata/swap/file_switch.h"

namespace balnex::masterdata {
namespace {

// A table and its index take over as one unit, the table deciding.
std::vector<switch_unit> units_of(std::span<const pruned_files> tables) {
  std::vector<switch_unit> units;
  // The index step comes first and the table step last, because switch_units reads a unit's
  // progress from its last step.
  for (const pruned_files& t : tables)
    units.push_back({{{t.index, t.backup_index, t.fresh_index}, {t.table, t.backup, t.fresh}}});
  return units;
}

}  // namespace

void switch_tables(store::vfs& files, const std::filesystem::path&,
                   std::span<const pruned_files> tables, const std::function<void()>& after_step) {
  switch_units(files, units_of(tables), after_step);
}

void drop_fresh_tables(store::vfs& files, const std::filesystem::path&,
                       std::span<const pruned_files> tables) {
  drop_staged(files, units_of(tables));
}

}  // namespace balnex::masterdata
