/*
 * Works out the open period from the company record, moves the closing date on, and clears the
 * settlement folder. close_period() takes the record lock first, then begins the transaction, then
 * reads the period again; the comparison with the shown period counts only in that order.
 */
#include "settlement/closing/settlement_closing.h"

#include <optional>
#include <stdexcept>
#include <system_error>

#include "routines/period_routines.h"
#include "store/container/container.h"
#include "store/container/transaction.h"

namespace balnex::settlement::closing {

namespace fs = std::filesystem;

settlement_period current_period(store::cursor& ceg) {
  if (!ceg.go_top()) throw std::runtime_error("ceg: the company record is missing");
  settlement_period p;
  // A missing tbzar is passed to IDOSZAK as a default Date.
  IDOSZAK(ceg.date("tbzar").value_or(Date{}), ceg.text("tbdb"), p.datum1, p.datum2);
  return p;
}

closing_result close_period(store::work_area& ceg, store::container* current,
                            const settlement_period& shown) {
  std::uint32_t recno = 0;
  {
    // A cursor of its own finds the record number, leaving the area's own pointer where it stands.
    store::cursor find(ceg.table());
    if (!find.go_top()) throw std::runtime_error("ceg: the company record is missing");
    recno = find.recno();
  }
  if (!ceg.lock_record(recno)) return {closing_outcome::record_in_use, shown};
  // Unlocks on every way out, exceptions included. Declared before txn, it is destroyed after it,
  // so the lock outlasts the transaction.
  struct unlock_at_end {
    store::work_area& area;
    std::uint32_t recno;
    ~unlock_at_end() {
      if (area.holds_lock(recno)) area.unlock_record(recno);
    }
  } unlock{ceg, recno};

  std::optional<store::transaction_guard> txn;
  if (ceg.in_container() && current != nullptr) txn.emplace(current->transactions());
  // Cursors made after the lock and the begin, which show what other
  // desks have committed (an older cursor may still stand where their
  // commits moved things).
  settlement_period now;
  {
    store::cursor c(ceg.table());
    now = current_period(c);
    // Leaves before the write and the commit, so tbzar keeps the other desk's value.
    if (now != shown) return {closing_outcome::moved_meanwhile, now};
    c.replace_date("tbzar", shown.datum2);
  }
  if (txn) txn->commit();
  store::cursor after(ceg.table());
  return {closing_outcome::closed, current_period(after)};
}

void empty_settlement_folder(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::optional<fs::filesystem_error> first;
  fs::directory_iterator it(folder, ec);
  if (ec) throw fs::filesystem_error("cannot list", folder, ec);
  for (const fs::directory_entry& entry : it) {
    std::error_code kind_ec;
    // symlink_status() does not follow links, so a link to a folder is removed as a link and the
    // folder behind it stays.
    if (entry.symlink_status(kind_ec).type() == fs::file_type::directory) continue;
    std::error_code remove_ec;
    // remove() returning false without an error means the file was already gone, which is no
    // failure; otherwise the first error is kept and the loop goes on.
    if (!fs::remove(entry.path(), remove_ec) && remove_ec && !first)
      first.emplace("cannot remove", entry.path(), remove_ec);
  }
  if (first) throw *first;
}

}  // namespace balnex::settlement::closing
