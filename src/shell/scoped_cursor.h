// scoped_cursor: a grid_cursor over the records of one key value only (the
// lines of one prescription), the rest of the table out of sight.
//
// The grid under a record-editing form's header shows the records of the
// header's key, found through a tag on that key field: going to the top
// seeks the key, a skip that steps onto a record of another key stops
// there as if at the end of the table. Nothing is filtered record by
// record, so a key of three records costs the same in a table of a
// thousand and of ten million. Beginning and end follow the dBASE rules of
// store::cursor: skipping back before the first record of the key sets
// bof() and stays on it, skipping past the last sets eof(), and at eof the
// underlying cursor is at the end of its table too, so that boxes bound to
// it show nothing. An empty key has no records. Going to the last record
// and the scroll bar's place walk the key's records, which are few.
//
// REQUIRES: the tag orders by the key field first; the key is the field's
// raw bytes (compared with trailing blanks ignored). Qt-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/grid_cursor.h"

namespace balnex::shell {

class scoped_cursor final : public grid_cursor {
 public:
  // Leaves the cursor in the tag's order; no key until set_key().
  scoped_cursor(store::cursor& c, std::string tag, std::string field);

  // The key whose records are in sight; the position is not moved.
  void set_key(std::string_view raw_key);
  const std::string& key() const { return key_; }
  // Whether the underlying cursor stands on a record of the key.
  bool in_scope();
  store::cursor& underlying() { return c_; }

  store::tagged_table& table() override { return c_.table(); }
  const std::string& order() override { return tag_; }
  // The order is the tag's; asking for another changes nothing.
  void set_order(std::string_view) override {}
  bool bof() override { return bof_; }
  // A record of the key that went away meanwhile (a rollback, another
  // cursor's delete) counts as the end.
  bool eof() override;
  std::uint32_t recno() override;
  bool go_to(std::uint32_t recno) override;
  bool skip(std::int64_t n) override;
  bool go_top() override;
  bool go_bottom() override;
  store::record_view record() override { return c_.record(); }
  double position() override;
  bool go_near(double fraction) override;

 private:
  bool to_eof();
  bool on_record();
  bool step(bool forward);

  store::cursor& c_;
  std::string tag_;
  std::size_t field_;
  std::string key_;  // trailing blanks removed
  bool bof_ = true;
  bool eof_ = true;
};

}  // namespace balnex::shell
