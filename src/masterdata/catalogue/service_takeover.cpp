#include "masterdata/catalogue/service_takeover.h"

#include <optional>

#include "masterdata/catalogue/field_copy.h"
#include "masterdata/catalogue/service_search.h"
#include "store/container.h"
#include "store/transaction.h"

namespace balnex::masterdata {
namespace {

bool service_exists(store::work_area& cikkek, const std::string& code) {
  store::cursor look(cikkek.table());
  look.set_order(code_tag);
  for (bool on = look.seek(code); on; on = look.skip(1)) {
    const std::string found = look.text("cikk");
    if (found == code) return true;
    if (!found.starts_with(code)) break;
  }
  return false;
}

void fill_from_entry(store::cursor& oep, store::cursor& service) {
  for (const char* f : {"cikk", "cikknev", "teljnev", "kisz", "tbsz", "afa"})
    copy_text(oep, f, service, f);
  for (const char* f : {"far", "tbft", "r100ft", "r90ft"}) copy_number(oep, f, service, f);
  copy_number(oep, "far", service, "tbar");
  for (const char* f : {"rkgy", "rhon", "ruba", "r100", "r90"}) copy_logical(oep, f, service, f);
  copy_date(oep, "erv", service, "erv");
  // The old set equals the new current one.
  copy_number(oep, "far", service, "rfar");
  copy_number(oep, "far", service, "rtbar");
  copy_number(oep, "tbft", service, "rtbft");
  copy_text(oep, "tbsz", service, "rtbsz");
  copy_number(oep, "r100ft", service, "rr100ft");
  copy_number(oep, "r90ft", service, "rr90ft");
  copy_text(oep, "afa", service, "rafa");
}

}  // namespace

takeover_result take_over_entry(store::work_areas& areas, store::cursor& oep,
                                store::work_area& cikkek) {
  const std::string code = oep.text("cikk");
  if (service_exists(cikkek, code)) return takeover_result::exists;
  std::optional<store::transaction_guard> txn;
  store::container* db = areas.current_container();
  if (cikkek.in_container() && db != nullptr && !db->transactions().in_transaction())
    txn.emplace(db->transactions());
  store::cursor& service = cikkek.pointer();
  service.append_blank();
  fill_from_entry(oep, service);
  if (txn) txn->commit();
  return takeover_result::added;
}

}  // namespace balnex::masterdata
