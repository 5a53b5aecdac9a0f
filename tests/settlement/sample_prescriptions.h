// Prescriptions shared by the settlement tests: a normal one with a
// reversal item, a foreign patient of country "999" under title 3, and a
// withdrawal. The fixtures frg382.txt and frg400.txt hold their lines.
#pragma once

#include <filesystem>
#include <string>

#include "settlement/line_builder.h"
#include "settlement/prescription_data.h"

namespace balnex::settlement::testing {

Date ymd(int y, int m, int d);

line_context march_2024(bool pecset6);
prescription normal_with_reversal();
prescription foreign_public_care();
prescription withdrawal();

// The bytes of a fixture file under tests/fixtures/settlement.
std::string fixture(const std::string& name);
std::string read_file(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed at the end.
class temp_folder {
 public:
  temp_folder();
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;
  ~temp_folder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace balnex::settlement::testing
