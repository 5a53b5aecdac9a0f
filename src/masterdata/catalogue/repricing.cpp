/*
 * Collects the record numbers of the services first, then visits each by number and seeks its code
 * in the catalogue. Both passes use local cursors, so the work areas' own pointers are not the
 * ones that walk. A service whose code has no entry, or whose entry's date is empty or different,
 * is skipped before anything is written.
 */
#include "masterdata/catalogue/repricing.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "masterdata/catalogue/field_copy.h"
#include "masterdata/catalogue/service_search.h"
#include "store/container/container.h"
#include "store/container/transaction.h"

namespace balnex::masterdata {
namespace {

void take_entry_values(store::cursor& entry, store::cursor& s) {
  for (const char* f : {"far", "tbar", "tbft", "r100ft", "r90ft"}) copy_number(entry, f, s, f);
  for (const char* f : {"tbsz", "afa", "cikknev", "teljnev"}) copy_text(entry, f, s, f);
  for (const char* f : {"rkgy", "rhon", "ruba", "r100", "r90"}) copy_logical(entry, f, s, f);
  // Copying erv also marks the service as repriced to this date, which reprice() tests on a second
  // run.
  copy_date(entry, "erv", s, "erv");
}

}  // namespace

repricing_result reprice(store::work_areas& areas, store::work_area& cikkek, store::work_area& oep,
                         Date validity) {
  // The name order is taken before anything changes: a renamed service
  // moves in that order, and a walk along it would skip or revisit
  // services.
  std::vector<std::uint32_t> services;
  {
    store::cursor walk(cikkek.table());
    walk.set_order(name_tag);
    for (bool on = walk.go_top(); on; on = walk.skip(1)) services.push_back(walk.recno());
  }
  store::cursor entries(oep.table());
  entries.set_order(code_tag);

  // With a transaction already open the changes join it, and its owner commits.
  std::optional<store::transaction_guard> txn;
  store::container* db = areas.current_container();
  if (cikkek.in_container() && db != nullptr && !db->transactions().in_transaction())
    txn.emplace(db->transactions());

  repricing_result result;
  store::cursor service(cikkek.table());
  for (std::uint32_t recno : services) {
    if (!service.go_to(recno)) continue;
    if (!seek_exact_code(entries, service.text("cikk"))) continue;
    const std::optional<Date> entry_date = entries.date("erv");
    if (!entry_date || *entry_date != validity) continue;
    const std::optional<Date> changed = service.date("erv");
    // This must come before take_entry_values overwrites the current set. With validity
    // 2024.07.01, a service dated 2024.01.01 saves its prices first; one already dated 2024.07.01
    // does not.
    if (!changed || *changed != validity) copy_current_set_to_old(service);
    take_entry_values(entries, service);
    ++result.repriced;
  }
  if (txn) txn->commit();
  return result;
}

}  // namespace balnex::masterdata
