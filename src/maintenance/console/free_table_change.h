// free_table_change: a change of several records of a free table (one
// outside the current container, so without a transaction) that a kill at
// any moment leaves whole or undone, with the table's index in step.
//
// The console's REPLACE, DELETE and RECALL build the new bytes of every
// record first (record_image), lock every record, and hand them here.
// Before the first record is written, a note with the old and the new
// bytes of every record is written beside the table and synced (swap_note
// format, kind "balnex-konzol-undo 1"), and held (write_held_note) while
// the change runs; after the last record is written and the table and its
// index are synced, the note is removed, and only then are the records
// unlocked. A note lying beside a table that nobody holds is therefore one
// of a change that was cut off; a held one is another desk's change in
// progress and is left alone.
//
// An interrupted change is rolled back when the console next opens the
// table (roll_back_interrupted_changes) or at start-up
// (finish_interrupted_console_changes). The rollback locks the note's
// records, puts back the old bytes of every record that holds the new ones
// (or a mix of old and new bytes, a write cut off half-way), keeps a
// record that holds anything else (another desk changed it after the kill;
// its change is not overwritten), checks the tags against the records and
// rebuilds them when a write was cut off in the index, syncs, and removes
// the note. Run again after a kill of its own it ends the same way.
//
// The note's name: <table file name>.<token>.undo, the token unique to the
// process and the change, so that two desks changing different records of
// one table at once keep separate notes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "routines/message_box.h"
#include "store/file/lock_vfs.h"

namespace balnex::store {
class tagged_table;
class work_area;
}  // namespace balnex::store

namespace balnex::maintenance::console {

// One record's whole bytes (deletion flag first) before and after the
// change.
struct record_image {
  std::uint32_t recno = 0;
  std::string before, after;
};

// The record's bytes as the file holds them now, past any page the table
// has cached: another desk may have written the record before it was
// locked here.
std::string record_bytes_on_disk(store::tagged_table& t, std::uint32_t recno);

// Writes the fields in which `to` differs from `from`, and the deletion
// flag when it differs, through the table (so that its tags follow); the
// record's other fields stay as the file holds them.
void put_changed_fields(store::tagged_table& t, std::uint32_t recno, std::string_view from,
                        std::string_view to);

// Writes the images' new bytes into the free table of `area`, whose
// records the caller holds locked, all or nothing as above; `notes` is the
// plain vfs for the note. `after_record` is called after each record is
// written (kill tests stop there). A failure of the write itself puts the
// old bytes back before it is passed on (store_error); when even that
// fails, the note is left for the next open.
void write_free_table_change(store::work_area& area, store::vfs& notes,
                             const std::vector<record_image>& images,
                             const std::function<void(std::size_t written)>& after_record = {});

struct rollback_report {
  int changes = 0;      // interrupted changes undone
  int restored = 0;     // records given back their old bytes
  int kept = 0;         // records another desk had changed since, kept as they were
  int in_progress = 0;  // changes whose records another desk still holds: left alone
};

// Undoes the interrupted changes noted beside the table of `area` (a free
// table, open shared or exclusive). Throws store_error for a note that
// cannot be read or a table that cannot be written.
rollback_report roll_back_interrupted_changes(store::work_area& area, store::vfs& notes);

// For start-up: undoes the interrupted changes noted beside the tables of
// the program folder and of the subfolders the console finds tables in,
// telling the user of each table in which records were put back. A note whose table is gone is
// removed.
void finish_interrupted_console_changes(store::lock_vfs& files,
                                        const std::filesystem::path& program_folder,
                                        message_box& mb);

// What the console and start-up tell of an undone change of `table`.
std::string rollback_text(const std::string& table, const rollback_report& r);

}  // namespace balnex::maintenance::console
