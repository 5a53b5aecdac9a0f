// grid_cursor: the moves and reads a grid over a table makes on a cursor.
//
// cursor_rows reaches the form's record pointer and its own walker only
// through this, so that what one key or one paint costs can be counted
// (tests wrap it in a counting double); table_cursor is the real one over
// a store::cursor, with the scroll bar's estimate of cursor_position.h.
// Qt-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/cursor/cursor.h"

namespace balnex::shell {

class grid_cursor {
 public:
  virtual ~grid_cursor() = default;

  virtual store::tagged_table& table() = 0;
  virtual const std::string& order() = 0;
  virtual void set_order(std::string_view tag) = 0;
  virtual bool bof() = 0;
  virtual bool eof() = 0;
  virtual std::uint32_t recno() = 0;

  // Moves, as store::cursor's.
  virtual bool go_to(std::uint32_t recno) = 0;
  virtual bool skip(std::int64_t n) = 0;
  virtual bool go_top() = 0;
  virtual bool go_bottom() = 0;
  // The current record (REQUIRES: !eof()).
  virtual store::record_view record() = 0;

  // Where the current record stands in the order, 0 to 1, and a move to
  // a record about there (estimates, see cursor_position.h).
  virtual double position() = 0;
  virtual bool go_near(double fraction) = 0;
};

class table_cursor final : public grid_cursor {
 public:
  explicit table_cursor(store::cursor& c) : c_(c) {}

  store::tagged_table& table() override { return c_.table(); }
  const std::string& order() override { return c_.order(); }
  void set_order(std::string_view tag) override { c_.set_order(tag); }
  bool bof() override { return c_.bof(); }
  bool eof() override { return c_.eof(); }
  std::uint32_t recno() override { return c_.recno(); }
  bool go_to(std::uint32_t recno) override { return c_.go_to(recno); }
  bool skip(std::int64_t n) override { return c_.skip(n); }
  bool go_top() override { return c_.go_top(); }
  bool go_bottom() override { return c_.go_bottom(); }
  store::record_view record() override { return c_.record(); }
  double position() override;
  bool go_near(double fraction) override;

 private:
  store::cursor& c_;
};

}  // namespace balnex::shell
