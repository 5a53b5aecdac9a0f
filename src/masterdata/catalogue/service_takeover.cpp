/*
 * Looks for the entry's code with a cursor of its own, and only when it is absent appends a
 * service and fills it from the entry. When the code exists, the services area's pointer has not
 * moved and nothing is written. The old price set is filled last, because it is copied from the
 * current set written just before.
 */
#include "masterdata/catalogue/service_takeover.h"

#include <optional>

#include "masterdata/catalogue/field_copy.h"
#include "masterdata/catalogue/service_search.h"
#include "store/container/container.h"
#include "store/container/transaction.h"

namespace balnex::masterdata {
namespace {

bool service_exists(store::work_area& cikkek, const std::string& code) {
  store::cursor look(cikkek.table());
  look.set_order(code_tag);
  return seek_exact_code(look, code);
}

void fill_from_entry(store::cursor& oep, store::cursor& service) {
  for (const char* f : {"cikk", "cikknev", "teljnev", "kisz", "tbsz", "afa"})
    copy_text(oep, f, service, f);
  for (const char* f : {"far", "tbft", "r100ft", "r90ft"}) copy_number(oep, f, service, f);
  copy_number(oep, "far", service, "tbar");
  for (const char* f : {"rkgy", "rhon", "ruba", "r100", "r90"}) copy_logical(oep, f, service, f);
  copy_date(oep, "erv", service, "erv");
  // The old set equals the new current one.
  copy_current_set_to_old(service);
}

}  // namespace

takeover_result take_over_entry(store::work_areas& areas, store::cursor& oep,
                                store::work_area& cikkek) {
  const std::string code = oep.text("cikk");
  if (service_exists(cikkek, code)) return takeover_result::exists;
  std::optional<store::transaction_guard> txn;
  store::container* db = areas.current_container();
  // An open transaction is joined instead of nested, and its owner then decides about the commit.
  if (cikkek.in_container() && db != nullptr && !db->transactions().in_transaction())
    txn.emplace(db->transactions());
  // The area's own pointer does the append, which is why it stands on the new service afterwards.
  store::cursor& service = cikkek.pointer();
  service.append_blank();
  fill_from_entry(oep, service);
  if (txn) txn->commit();
  return takeover_result::added;
}

}  // namespace balnex::masterdata
