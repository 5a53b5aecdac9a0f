// Exclusive use of a table for a start-up step: the engine's share
// (lock_share.h), refused at once when the table is open anywhere else,
// and kept on the table across the column changes that write it anew.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "store/file/lock_vfs.h"

namespace balnex {

// Throws program_error (error_number::file_in_use) when refused.
std::unique_ptr<store::table_share> use_exclusively(store::lock_vfs& files,
                                                    const std::filesystem::path& table_file);

// The tables of a folder, each found without regard to case, for as long
// as the object lives; throws like use_exclusively, or when one is missing.
class exclusive_tables {
 public:
  exclusive_tables(store::lock_vfs& files, const std::filesystem::path& folder,
                   std::initializer_list<std::string_view> names);

 private:
  std::vector<std::unique_ptr<store::table_share>> shares_;
};

}  // namespace balnex
