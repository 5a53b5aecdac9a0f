// backup_folders: the names the backup and the restore go by: the
// time-stamped backup folder, the entries of a folder that may be
// settlement-code folders, and the files a company's backup must hold.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace balnex::maintenance {

// "GYF_MENT_" + yyyymmdd + "_" + hhmmss.
std::string backup_folder_name(const platform::clock_reading& at);

// The path names a backup folder: it holds "GYF_MENT", letters compared in
// upper case.
bool names_backup_folder(std::string_view path);

// The entries of `folder` whose names start with "D" (either case) and
// have no extension, files and folders alike, by name without regard to
// case. Empty when the folder cannot be read.
std::vector<std::filesystem::path> d_entries(const std::filesystem::path& folder);

// A company's entry: "D" followed by a digit ("data" is not one).
bool is_company_entry(const std::filesystem::path& entry);

// The settlement code of a company folder: its name without the "D".
std::string code_of_entry(const std::filesystem::path& entry);

// The extensions of the files a company's backup copies (compared without
// regard to case).
inline constexpr std::array<std::string_view, 6> company_file_extensions = {".dbf", ".cdx", ".fpt",
                                                                            ".dbc", ".dct", ".dcx"};

// The files a company's backup must hold to count as complete.
inline constexpr std::array<std::string_view, 19> required_company_files = {
    "forg.dbf",    "forg.cdx",     "forgtet.dbf",  "forgtet.cdx", "forgdat.dbf",
    "forgdat.cdx", "forghely.dbf", "forghely.cdx", "cikkek.dbf",  "cikkek.cdx",
    "xtbforg.dbf", "xtbforg.cdx",  "tbfej.dbf",    "tbforg.dbf",  "tbhiba.dbf",
    "ceg.dbf",     "balnex.dbc",   "balnex.dct",   "balnex.dcx"};

// Whether the file's extension is one of company_file_extensions.
bool is_company_file(const std::filesystem::path& file);

// Whether `folder` holds every required file (found without regard to
// case).
bool holds_required_files(const std::filesystem::path& folder);

}  // namespace balnex::maintenance
