// Running a Python script with the system's Python 3, for the tests that
// check our files with readers we did not write (dbf, dbfread, openpyxl).
// Shared by the GoogleTest programs of every layer (header only).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

// The GoogleTest programs are told where it is; a window test that shares
// their fixtures gets the same interpreter.
#ifndef BALNEX_SYSTEM_PYTHON
#define BALNEX_SYSTEM_PYTHON "/usr/bin/python3"
#endif

namespace balnex::testing {

inline bool system_python_available() { return ::access(BALNEX_SYSTEM_PYTHON, X_OK) == 0; }

// What the script printed, standard error included; a script that fails
// fails the test, with its output.
inline std::string run_python(const std::string& script) {
  temp_folder dir;
  const std::filesystem::path file = dir.path() / "script.py";
  std::ofstream(file) << script;
  const std::string command = std::string(BALNEX_SYSTEM_PYTHON) + " " + file.string() + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (pipe != nullptr) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe);
    if (n == 0) break;
    out.append(buffer, n);
  }
  const int rc = pipe != nullptr ? ::pclose(pipe) : -1;
  EXPECT_EQ(rc, 0) << "python failed:\n" << out;
  return out;
}

}  // namespace balnex::testing
