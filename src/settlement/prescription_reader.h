// Reading one prescription from forg, forgtet and forgdat into the plain
// values the line builder takes.
//
// The reader lists the item and occasion rows by serial once, when it is
// made, so that a run reads each prescription without scanning the tables
// again; make it after the run's writes to forgtet and forgdat (there are
// none) and before its reads. Items come in stored order; an item's
// occasions are the dated forgdat rows of the same serial and service
// code, in stored order, each under the first item of its code only.
// Deleted rows are invisible.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "settlement/prescription_data.h"

namespace balnex::store {
class table;
class tagged_table;
class cursor;
}  // namespace balnex::store

namespace balnex::settlement {

// A stored number or date of the prescription that cannot be read.
class unreadable_field : public std::runtime_error {
 public:
  unreadable_field(const std::string& what, std::string field)
      : std::runtime_error(what), field_(std::move(field)) {}
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

// The field indexes of forg, forgtet and forgdat, found once per table.
struct forg_fields;
struct item_fields;
struct occasion_fields;

class prescription_reader {
 public:
  prescription_reader(store::table& forgtet, store::table& forgdat);

  // The prescription of forg's record `recno`. Throws unreadable_field
  // naming the table, record and field when a stored number or date cannot
  // be read.
  prescription read(store::table& forg, std::uint32_t recno);

 private:
  store::table* forgtet_;
  store::table* forgdat_;
  std::unordered_map<std::string, std::vector<std::uint32_t>> items_, occasions_;
  std::shared_ptr<forg_fields> forg_fields_;
  std::shared_ptr<item_fields> item_fields_;
  std::shared_ptr<occasion_fields> occasion_fields_;
};

// The same reading through the sorszam tags of forgtet and forgdat: each
// prescription costs two seeks and its own rows, whatever the size of the
// tables, so a run over one period of a year's tables reads only that
// period. Rows of equal serial come in stored order, as the tags keep
// them. Use it where the tables are opened with their tags; it sees every
// write made to them, also after it was made.
class indexed_prescription_reader {
 public:
  indexed_prescription_reader(store::tagged_table& forgtet, store::tagged_table& forgdat);
  ~indexed_prescription_reader();
  indexed_prescription_reader(const indexed_prescription_reader&) = delete;
  indexed_prescription_reader& operator=(const indexed_prescription_reader&) = delete;

  // As prescription_reader::read.
  prescription read(store::tagged_table& forg, std::uint32_t recno);

 private:
  std::unique_ptr<store::cursor> items_, occasions_;
  std::size_t forgtet_serial_ = 0, forgdat_serial_ = 0;  // their sorszam fields
  std::shared_ptr<forg_fields> forg_fields_;
  std::shared_ptr<item_fields> item_fields_;
  std::shared_ptr<occasion_fields> occasion_fields_;
};

}  // namespace balnex::settlement
