// outside_readers: reading the statements' workbooks with programs we did
// not write: openpyxl (through the system's Python) for what the file
// holds, and LibreOffice, converting to CSV, for what a spreadsheet
// program shows. Header only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix_process_launcher.h"
#include "support/python_runner.h"

namespace balnex::reports::testing {

// Runs the openpyxl checks on the workbook: the script finds it as `path`
// and stops with a message (failing the test) at the first difference.
inline void check_with_openpyxl(const std::filesystem::path& file, const std::string& checks) {
  std::string literal;
  for (unsigned char c : file.string()) {
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02x", c);
    literal += code;
  }
  balnex::testing::run_python(
      "import sys\n"
      "from openpyxl import load_workbook\n"
      "path = b\"" + literal + "\".decode('utf-8')\n"
      "def same(actual, expected, what):\n"
      "    if actual != expected:\n"
      "        sys.exit(f'{what}: {actual!r}, expected {expected!r}')\n" +
      checks);
}

// The workbook's first sheet as LibreOffice shows it, one CSV line per
// row (UTF-8, cells as shown, in the C locale's number formatting), read
// with a private user profile and at most two minutes.
inline std::vector<std::string> libreoffice_rows(const std::filesystem::path& file,
                                                 const std::filesystem::path& work) {
  namespace fs = std::filesystem;
  const fs::path out = work / "csv";
  fs::create_directories(out);
  platform::posix_process_launcher launcher;
  const auto result = launcher.run(
      {"/usr/bin/env",
       {"LC_ALL=C.UTF-8", "LANG=C.UTF-8", "/usr/bin/timeout", "120", "soffice",
        "-env:UserInstallation=file://" + (work / "profile").string(), "--headless",
        "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true",
        "--outdir", out.string(), file.string()}},
      platform::window_style::hidden, true);
  EXPECT_EQ(result.exit_code, 0) << "soffice (libreoffice-calc-nogui, installed by scripts/setup)";
  std::ifstream in(out / (file.stem().string() + ".csv"));
  EXPECT_TRUE(in.good()) << "LibreOffice wrote no CSV for " << file;
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

}  // namespace balnex::reports::testing
