// balnex.ini at start-up: the switches and the EIFE line written once.
#include <gtest/gtest.h>

#include "routines/settings_file.h"
#include "startup/settings_ini.h"
#include "startup_fixture.h"

namespace balnex::testing {
namespace {

TEST(settings_ini, the_eife_line_is_written_once_where_the_file_ends) {
  struct eife_case {
    const char* name;
    std::string before;  // "-": no file
    std::string after;
    bool eife;
  };
  const std::vector<eife_case> cases = {
      // The closing LF of CR LF is replaced: seven bytes more.
      {"crlf", "tbcd=I\r\n", "tbcd=I\rEIFE=N\r\n", false},
      // So is an end-of-file mark.
      {"eof mark", "tbcd=I\r\n\x1A", "tbcd=I\r\nEIFE=N\r\n", false},
      // A last line without its line end keeps its value.
      {"no line end", "tbcd=I", "tbcd=I\r\nEIFE=N\r\n", false},
      {"empty file", "", "EIFE=N\r\n", false},
      {"no file", "-", "EIFE=N\r\n", false},
      // A present value is read and nothing is written.
      {"present", "eife=I\r\ntbcd=I\r\n", "eife=I\r\ntbcd=I\r\n", true},
      {"present N", "EIFE=N\r\n", "EIFE=N\r\n", false},
  };
  for (const auto& c : cases) {
    program_folder pf;
    if (c.before != "-") pf.write_file("balnex.ini", c.before);
    environment env;
    const auto ini = settings_file(pf.path());
    read_or_write_eife(env, ini);
    EXPECT_EQ(pf.read_file("balnex.ini"), c.after) << c.name;
    EXPECT_EQ(env.eife, c.eife) << c.name;
    // The next start finds the line and writes nothing.
    read_or_write_eife(env, ini);
    EXPECT_EQ(pf.read_file("balnex.ini"), c.after) << c.name;
    EXPECT_EQ(GETINI(ini, "tbcd"), c.before.find("tbcd=I") != std::string::npos ? "I" : "")
        << c.name;
  }
}

TEST(settings_ini, switches_are_on_only_for_I_in_a_file_of_any_spelling) {
  program_folder pf;
  pf.write_file("BALNEX.INI", "TBCD=I\r\ncsoportos=i\r\ntbcre=I \r\n");
  environment env;
  read_switches(env, settings_file(pf.path()));
  EXPECT_TRUE(env.tbcd);
  EXPECT_FALSE(env.csoportos);  // "i" is not "I"
  EXPECT_FALSE(env.tbcre);      // nor is "I "
}

}  // namespace
}  // namespace balnex::testing
