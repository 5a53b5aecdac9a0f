// Finding the settlement-code folders below the program folder.
//
// The candidates are the entries of the program folder whose names begin
// with "d" or "D" and have no extension, folders and files alike (the
// shared catalogue folder `data` is one of them). Of these, a code folder
// is a folder whose name is "D" (either case) followed by a digit; `data`,
// in any letter case, never is. The code is the rest of the name, of any
// length ("D12" is the code folder of code 12).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace balnex {

struct code_folder {
  std::filesystem::path path;  // as spelled on disk
  std::string name;            // the folder's name, "D123456"
  std::string code;            // the name without its first letter, "123456"
};

// The candidate entries in listing order (by name without regard to case).
std::vector<std::filesystem::path> code_folder_candidates(
    const std::filesystem::path& program_folder);

// The name rule alone, for a folder entry.
bool is_code_folder_name(std::string_view name);

// The candidates that are code folders, in the same order.
std::vector<code_folder> code_folders_among(const std::vector<std::filesystem::path>& candidates);

}  // namespace balnex
