/*
 * Turns the conflicting records into a technical text for the base error, keeps the list for
 * callers, and supplies a separate, fixed Hungarian message for the user.
 */
#include "store/container/commit_conflict.h"

namespace balnex::store {

namespace {

std::string describe(const std::string& folder, const std::vector<conflicting_record>& records) {
  std::string text = folder + ": another process changed what this transaction changed too (";
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i > 0) text += ", ";
    text += records[i].table;
    // Recno 7 of table a and recno 0 of table b give "a record 7, b emptied".
    text += records[i].recno == 0 ? " emptied" : " record " + std::to_string(records[i].recno);
  }
  return text + "); the transaction is still open";
}

}  // namespace

// The base is initialised before records_, so describe() reads the list before the move takes it.
commit_conflict::commit_conflict(const std::string& folder, std::vector<conflicting_record> records)
    : store_error(describe(folder, records)), records_(std::move(records)) {}

message commit_conflict::user_message() {
  return {"Egy másik munkahely időközben ugyanezt a tételt módosította.\n"
          "Ha ismét a Mentés gombot választja, az itt rögzített adatok kerülnek a helyére; "
          "a Visszaállítás elveti az itt rögzített módosítást.",
          "Figyelem", mb_icon::exclamation, mb_buttons::ok, 1};
}

}  // namespace balnex::store
