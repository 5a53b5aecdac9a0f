// The work tables a run leaves behind are dBASE tables like any other:
// Python's dbfread and dbf must read the lines exactly as the run built
// them, in both layouts (the lines are copied into the records whole).
#include <gtest/gtest.h>

#include "sample_prescriptions.h"
#include "settlement/settlement_line.h"
#include "store/table/schema.h"
#include "store/table/table.h"
#include "support/python_runner.h"

namespace balnex::settlement {
namespace {

using namespace testing;

TEST(WorkTableInterop, PythonReadersSeeTheLinesAsBuilt) {
  if (!balnex::testing::system_python_available()) GTEST_SKIP() << "no " BALNEX_SYSTEM_PYTHON;
  temp_folder dir;
  for (const auto& [name, pecset6] : {std::pair{"tbforg", false}, std::pair{"tbforg6", true}}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = dir.path() / (std::string(name) + ".dbf");
    std::string expected;
    {
      store::table tbforg =
          store::table::create(store::posix_vfs(), path, store::table_definition(name).fields);
      line_store lines(tbforg);
      run_counters counters;
      vat_totals totals;
      for (const prescription& rx : {normal_with_reversal(), foreign_public_care(), withdrawal()})
        for (const settlement_line& line : build_lines(rx, march_2024(pecset6), counters, totals)) {
          lines.append(line);
          for (std::size_t f = 0; f < line_field_count; ++f) {
            const std::string_view text = line[static_cast<line_field>(f)];
            expected.append(text.substr(0, text.find_last_not_of(' ') + 1)).append("|");
          }
          expected += "\n";
        }
    }
    const std::string out = balnex::testing::run_python(R"(
import dbf, dbfread
path = ')" + path.string() + R"('
table = dbfread.DBF(path)
for record in table: print(''.join(value + '|' for value in record.values()))
t = dbf.Table(path); t.open()
print(len(t), sum(t.field_info(f).length for f in t.field_names), t.codepage.name)
t.close()
)");
    EXPECT_EQ(out, expected + "4 " + (pecset6 ? "400" : "382") + " cp1250\n");
  }
}

}  // namespace
}  // namespace balnex::settlement
