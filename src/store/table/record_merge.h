// record_merge: one record changed by two processes at once, merged field
// by field (the deletion mark counts as a field of its own).
//
// A commit that re-applies its transaction over another process's commit
// (journal.h) merges every record the transaction changed in place: the
// fields this transaction changed take its values, every other field keeps
// what the file holds now. So two desks changing different fields of one
// record (the company record's settlement serial at one desk, its address
// at another) both keep their change, and nothing is written back that
// this transaction only read. A true conflict is a field both changed to
// different values, or a record one side deleted (or recalled) while the
// other changed it: one desk's work would be lost, which the commit
// refuses to decide alone.
//
// Four images of the record: `original` as this transaction first read it,
// `seen` as this transaction last knew the other desks' state of it (the
// original, or the file's bytes at a conflict the user was told of),
// `mine` as this transaction wrote it, `now` as the file holds it. All are
// layout.record_length() bytes. Qt-free, no I/O.
#pragma once

#include <string>
#include <string_view>

#include "store/table/table_format.h"

namespace balnex::store {

struct record_merge {
  bool conflict = false;
  std::string merged;  // `now` with this transaction's changed fields
};

record_merge merge_record(const table_layout& layout, std::string_view original,
                          std::string_view seen, std::string_view mine, std::string_view now);

}  // namespace balnex::store
