// Test helpers for tagged tables: the program's forgdat on an in-memory file
// system, occasion rows made in one line, and a tag read back as record
// numbers in its order.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "store/cursor/cursor.h"
#include "store/file/memory_vfs.h"
#include "store/table/schema.h"
#include "store/store_test_support.h"
#include "store/index/tag_consistency.h"
#include "store/index/tagged_table.h"

namespace balnex::store::testing {

// A six-character serial number, right-aligned as the program stores it.
inline std::string serial(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%6d", n);
  return buf;
}

inline Date day(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

struct occasion {
  int sorszam;
  std::string cikk;
  Date kdat;  // empty: not given yet
  int terit = 0;
};

inline std::uint32_t add_occasion(tagged_table& t, const occasion& o) {
  record_buffer r = t.new_record();
  r.set_raw("sorszam", serial(o.sorszam));
  r.set_text("cikk", o.cikk);
  r.set_date("kdat", o.kdat);
  r.set_number("terit", o.terit);
  return t.append(r);
}

inline const table_def& forgdat_def() { return table_definition("forgdat"); }

// The record numbers of a tag in its order (deleted records included).
inline std::vector<std::uint32_t> tag_order(tagged_table& t, std::string_view tag) {
  std::vector<std::uint32_t> out;
  index_cursor c(t.index(), *t.find_tag(tag));
  for (bool on = c.first(); on; on = c.next()) out.push_back(c.recno());
  return out;
}

// The record numbers a cursor visits from the top.
inline std::vector<std::uint32_t> walk(cursor& c) {
  std::vector<std::uint32_t> out;
  for (bool on = c.go_top(); on; on = c.skip()) out.push_back(c.recno());
  return out;
}

#define EXPECT_TAGS_MATCH(t)                              \
  do {                                                    \
    const auto consistency = check_tags_against_table(t); \
    EXPECT_TRUE(consistency.ok) << consistency.problem;   \
  } while (0)

}  // namespace balnex::store::testing
