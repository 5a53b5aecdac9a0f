// container_files: the names of a container's files in its folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace balnex::store::container_files {

inline constexpr std::string_view catalogue = "balnex.dbc";
inline constexpr std::string_view catalogue_index = "balnex.dcx";
inline constexpr std::string_view header = "balnex.dct";
inline constexpr std::string_view journal = "balnex.jnl";
inline constexpr std::string_view page_history[2] = {"balnex.ph0", "balnex.ph1"};
// Suffix of the files a new container is written to before the renames.
inline constexpr std::string_view new_suffix = ".new";

inline std::filesystem::path in(const std::filesystem::path& folder, std::string_view name) {
  return folder / std::filesystem::path(name);
}

}  // namespace balnex::store::container_files
