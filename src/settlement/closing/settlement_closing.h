// settlement_closing: closing a settlement period. The period shown is the
// one after the last closed date ceg.tbzar (IDOSZAK with ceg.tbdb);
// closing it moves tbzar to its last day, so the next settlement run
// proposes the period after it, and empties the folder tb_path, into
// which every run writes its files. Called by the window "Elszámolás
// lezárása" (elszamzar_form.h). Qt-free.
#pragma once

#include <filesystem>

#include "routines/date.h"
#include "store/cursor/work_area.h"

namespace balnex::settlement::closing {

struct settlement_period {
  Date datum1, datum2;
  friend bool operator==(const settlement_period&, const settlement_period&) = default;
};

// The period after ceg.tbzar. The cursor is put on the company record;
// throws std::runtime_error when ceg has none.
settlement_period current_period(store::cursor& ceg);

enum class closing_outcome {
  closed,
  // Another desk closed a period since this one was shown: nothing was
  // written, and `now` is the period that is open now.
  moved_meanwhile,
  // Another desk holds the company record: nothing was written.
  record_in_use,
};

struct closing_result {
  closing_outcome outcome = closing_outcome::closed;
  settlement_period now;  // the open period after the call
};

// Sets ceg.tbzar to shown.datum2, under the company record's lock and, for
// a ceg of the current container, in a transaction of its own; the period
// is read again under the lock first, so a close made by another desk
// meanwhile is never undone.
closing_result close_period(store::work_area& ceg, store::container* current,
                            const settlement_period& shown);

// Removes every file of the folder (links too, never what they point to);
// folders in it stay. A missing folder has nothing to remove. Throws
// std::filesystem::filesystem_error naming the first file that could not
// be removed, after trying all of them.
void empty_settlement_folder(const std::filesystem::path& folder);

}  // namespace balnex::settlement::closing
