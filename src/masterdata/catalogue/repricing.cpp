#include "masterdata/catalogue/repricing.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "masterdata/catalogue/field_copy.h"
#include "masterdata/catalogue/service_search.h"
#include "store/container.h"
#include "store/transaction.h"

namespace balnex::masterdata {
namespace {

// The catalogue entry with exactly this code, or false.
bool find_entry(store::cursor& entries, const std::string& code) {
  for (bool on = entries.seek(code); on; on = entries.skip(1)) {
    const std::string found = entries.text("cikk");
    if (found == code) return true;
    if (!found.starts_with(code)) break;
  }
  return false;
}

void move_current_to_old(store::cursor& s) {
  copy_number(s, "far", s, "rfar");
  copy_number(s, "tbar", s, "rtbar");
  copy_number(s, "tbft", s, "rtbft");
  copy_number(s, "r100ft", s, "rr100ft");
  copy_number(s, "r90ft", s, "rr90ft");
  copy_text(s, "afa", s, "rafa");
  copy_text(s, "tbsz", s, "rtbsz");
}

void take_entry_values(store::cursor& entry, store::cursor& s) {
  for (const char* f : {"far", "tbar", "tbft", "r100ft", "r90ft"}) copy_number(entry, f, s, f);
  for (const char* f : {"tbsz", "afa", "cikknev", "teljnev"}) copy_text(entry, f, s, f);
  for (const char* f : {"rkgy", "rhon", "ruba", "r100", "r90"}) copy_logical(entry, f, s, f);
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

  std::optional<store::transaction_guard> txn;
  store::container* db = areas.current_container();
  if (cikkek.in_container() && db != nullptr && !db->transactions().in_transaction())
    txn.emplace(db->transactions());

  repricing_result result;
  store::cursor service(cikkek.table());
  for (std::uint32_t recno : services) {
    if (!service.go_to(recno)) continue;
    if (!find_entry(entries, service.text("cikk"))) continue;
    const std::optional<Date> entry_date = entries.date("erv");
    if (!entry_date || *entry_date != validity) continue;
    const std::optional<Date> changed = service.date("erv");
    if (!changed || *changed != validity) move_current_to_old(service);
    take_entry_values(entries, service);
    ++result.repriced;
  }
  if (txn) txn->commit();
  return result;
}

}  // namespace balnex::masterdata
