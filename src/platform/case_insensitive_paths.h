// Finding files and folders without regard to letter case.
//
// The program and its data come from a system where "FORG.DBF" and
// "forg.dbf" are one file; its code and its users spell names either way.
// These functions find what is on disk whatever the spelling, comparing
// names through fold_name (ASCII and the Hungarian letters). Every lookup
// and file routine of the program uses them; they hold no state.
//
// An exact spelling wins when several entries differ only in case; among
// the others the smallest name (byte order) is taken, so a lookup always
// gives the same answer. A folder that cannot be read counts as holding
// nothing: the question "is there such a file" then has the answer no.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace balnex::platform {

// The path as it is spelled on disk, when every component of `p` exists;
// nullopt otherwise. Relative paths stay relative (to the current folder).
std::optional<std::filesystem::path> find_existing(const std::filesystem::path& p);

// `p` with its leading components that exist spelled as on disk and the
// rest kept as written: the path to use for a file or folder that is about
// to be made.
std::filesystem::path resolve_case(const std::filesystem::path& p);

enum class entry_filter { files, folders, any };

// The entries of `folder` (itself found without regard to case) whose names
// match the wildcard pattern (wildcard.h), ordered by folded name. Files
// are regular files, or links to them; folders likewise.
std::vector<std::filesystem::path> list_matching(const std::filesystem::path& folder,
                                                 std::string_view pattern,
                                                 entry_filter filter = entry_filter::files);

// At least one entry of `folder` matches the pattern.
bool any_match(const std::filesystem::path& folder, std::string_view pattern,
               entry_filter filter = entry_filter::files);

// A program path split into its folder and its last component (which may
// hold wildcards). Backslashes count as separators as well as slashes,
// since the program writes its paths with backslashes. A path without a
// folder gives the folder ".".
struct folder_and_pattern {
  std::filesystem::path folder;
  std::string pattern;
};
folder_and_pattern split_pattern(std::string_view path);

// The program path with its backslashes as slashes.
std::filesystem::path program_path(std::string_view path);

}  // namespace balnex::platform
