// field_copy: moving single field values from one record to another, by
// field name, as the take-over of a fund catalogue entry and the
// repricing do. Each reads the source pointer's current record and writes
// the target pointer's current record. Qt-free.
#pragma once

#include <string_view>

#include "store/cursor/cursor.h"

namespace balnex::masterdata {

void copy_text(store::cursor& from, std::string_view from_field, store::cursor& to,
               std::string_view to_field);
// Throws store::store_error when the value does not fit the target field,
// since a price written as asterisks would be a lost price.
void copy_number(store::cursor& from, std::string_view from_field, store::cursor& to,
                 std::string_view to_field);
void copy_logical(store::cursor& from, std::string_view from_field, store::cursor& to,
                  std::string_view to_field);
void copy_date(store::cursor& from, std::string_view from_field, store::cursor& to,
               std::string_view to_field);

// Copies a service's current price set into its old set (far → rfar,
// tbar → rtbar, tbft → rtbft, r100ft → rr100ft, r90ft → rr90ft, afa → rafa,
// tbsz → rtbsz) on the pointer's current record.
void copy_current_set_to_old(store::cursor& service);

}  // namespace balnex::masterdata
