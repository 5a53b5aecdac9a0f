// The shipped CD writer script, run for real with a stand-in xorriso that
// records its arguments, so nothing is ever burnt.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/posix_process_launcher.h"
#include "sample_prescriptions.h"

namespace balnex::settlement {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Every test runs this script through env in a temporary work folder, with PATH reduced to a
// temporary bin folder. A fake xorriso there writes down its arguments and returns a chosen code,
// so the tests can check both the command line built and the script's own exit code.
const fs::path script = fs::path(BALNEX_FIXTURES) / ".." / ".." / "tools" / "createcd" / "createcd";

struct createcd_case : ::testing::Test {
  temp_folder dir;
  fs::path bin = dir.path() / "bin", work = dir.path() / "work";
  void SetUp() override {
    fs::create_directories(bin);
    fs::create_directories(work);
    // PATH holds nothing but bin, so an outside tool the script looks up there needs a link here.
    // It also lets xorriso be absent even on a machine that has it.
    for (const char* tool : {"cut", "tr", "basename"})
      fs::create_symlink(fs::path("/usr/bin") / tool, bin / tool);
    std::ofstream(work / "Fej03401.txt") << "header";
    // The space in the name checks that the script keeps it as one argument.
    std::ofstream(work / "Frg 03401.txt") << "data";
  }
  void fake_xorriso(int exit_code) {
    const fs::path p = bin / "xorriso";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable and run.
    std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                     << (dir.path() / "args").string() << "\"\nexit " << exit_code << "\n";
    fs::permissions(p, fs::perms::owner_all);
  }
  int run(std::vector<std::string> arguments, const std::string& device = "/dev/null") {
    std::vector<std::string> env_args{"PATH=" + bin.string(), "BALNEX_CD_DEVICE=" + device,
                                      script.string()};
    env_args.insert(env_args.end(), arguments.begin(), arguments.end());
    platform::posix_process_launcher launcher;
    const platform::launch_result r =
        launcher.run({"/usr/bin/env", env_args, work}, platform::window_style::minimised, true);
    EXPECT_TRUE(r.started) << r.error;
    // A run without an exit code gives -1, which matches no expected value.
    return r.exit_code.value_or(-1);
  }
};

TEST_F(createcd_case, WritesEveryFileIntoTheRootOfTheDisc) {
  fake_xorriso(0);
  EXPECT_EQ(run({"-r:e", "Fej03401.txt", "Frg 03401.txt"}), 0);
  // One argument per line: each file is mapped by a pair, its name in the work folder and the same
  // name under the root.
  EXPECT_EQ(read_file(dir.path() / "args"),
            "-abort_on\nFAILURE\n-return_with\nSORRY\n32\n-outdev\n/dev/null\n"
            "-map\nFej03401.txt\n/Fej03401.txt\n-map\nFrg 03401.txt\n/Frg 03401.txt\n"
            "-commit\n-eject\nall\n");
}

TEST_F(createcd_case, FailuresHaveTheirOwnExitCodes) {
  struct row {
    const char* what;
    std::vector<std::string> arguments;
    std::string device;
    int xorriso;  // -1: not installed
    int expected;
  };
  // Where the fake would return 0, the failure code comes from the script's own checks. In the
  // last row xorriso's 32 comes out as 6, not passed through.
  const std::vector<row> rows = {
      {"no file", {"-r:E"}, "/dev/null", 0, 2},
      {"no drive", {"Fej03401.txt", "Frg 03401.txt"}, "/dev/null", 0, 2},
      {"missing file", {"-r:E", "Fej03401.txt", "Frg03499.txt"}, "/dev/null", 0, 3},
      {"no xorriso", {"-r:E", "Fej03401.txt"}, "/dev/null", -1, 4},
      {"no burner", {"-r:E", "Fej03401.txt"}, (dir.path() / "sr9").string(), 0, 5},
      {"xorriso fails", {"-r:E", "Fej03401.txt"}, "/dev/null", 32, 6},
  };
  for (const row& r : rows) {
    // Without this the fake from the row before would still be found in the "no xorriso" row.
    fs::remove(bin / "xorriso");
    if (r.xorriso >= 0) fake_xorriso(r.xorriso);
    EXPECT_EQ(run(r.arguments, r.device), r.expected) << r.what;
  }
}

}  // namespace
}  // namespace balnex::settlement
