// Tables changed on disk by a program we did not write (Python's dbf): the
// index no longer fits and is rebuilt on open, as is a deleted one.
#include <gtest/gtest.h>

#include "store/table/table_files.h"
#include "store/tagged_fixture.h"

namespace balnex::store {
namespace {

using namespace testing;

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used in the test
// body; inside a helper it would leave only the helper.
#define REQUIRE_PYTHON() \
  if (!system_python_available()) GTEST_SKIP() << BALNEX_SYSTEM_PYTHON " is missing"

// Adding 10000000 keeps the second part at eight digits, so each value is 18 characters wide:
// identifier(99) is "123456789010000099".
std::string identifier(int n) { return "1234567890" + std::to_string(10000000 + n); }

// The edit runs with the table open as t and must start at column zero; the newline put after it
// ends a one-line with statement, so t.close() runs outside it.
void python_edit(const std::filesystem::path& path, const std::string& edit) {
  run_python("import dbf\nt = dbf.Table('" + path.string() + "')\nt.open(dbf.READ_WRITE)\n" + edit +
             "\nt.close()\n");
}

TEST(foreign_change, a_table_written_by_python_dbf_gets_its_tags_rebuilt_on_open) {
  REQUIRE_PYTHON();
  temp_folder dir;
  const auto path = dir / "forg.dbf";
  const table_def& forg = table_definition("forg");
  {
    tagged_table t = create_table(posix_vfs(), path, forg, test_options());
    for (int i = 1; i <= 5; ++i) {
      auto r = t.new_record();
      r.set_raw("sorszam", serial(i));
      r.set_text("orvos", identifier(i));
      t.append(r);
    }
  }
  struct step {
    const char* what;
    std::string edit;  // Python; empty: delete the index file
    index_repair::reason why;
    std::string sought;
    std::uint32_t found_at;
  };
  // The steps build on each other. Five records exist, so the append becomes record 6; Python
  // counts from zero, so t[1] is record 2; record 3 is never edited and keeps identifier(3).
  const step steps[] = {
      {"append", "t.append({'orvos': '" + identifier(99) + "'})",
       index_repair::reason::signature_mismatch, identifier(99), 6},
      {"field change", "with t[1] as r: r.orvos = '" + identifier(88) + "'",
       index_repair::reason::signature_mismatch, identifier(88), 2},
      {"index deleted", "", index_repair::reason::missing, identifier(3), 3},
  };
  for (const step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.edit.empty())
      std::filesystem::remove(dir / "forg.cdx");
    else
      python_edit(path, s.edit);
    tagged_table t = open_table(posix_vfs(), path, forg, test_options());
    ASSERT_TRUE(t.index_was_rebuilt());
    EXPECT_EQ(t.index_was_rebuilt()->why, s.why) << t.index_was_rebuilt()->detail;
    EXPECT_TAGS_MATCH(t);
    cursor c(t);
    c.set_order("orvos");
    EXPECT_TRUE(c.seek(s.sought));
    EXPECT_EQ(c.recno(), s.found_at);
  }
  // Nothing has touched the files since the last step rebuilt the index, so this open must accept
  // it as saved.
  tagged_table t = open_table(posix_vfs(), path, forg, test_options());
  EXPECT_FALSE(t.index_was_rebuilt());
  cursor c(t);
  c.set_order("orvos");
  EXPECT_FALSE(c.seek(identifier(2))) << "the value python replaced is gone from the tag";
}

}  // namespace
}  // namespace balnex::store
