// container_service: the database-container work of start-up: rebuilding
// each code folder's container (step 16.1) and opening the current one,
// which stays open for the run (step 19), and closing them at the end.
//
// store_container_service is the one on the store's containers; tests use
// a double that records the calls.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>

namespace balnex {

// The tables a rebuild takes out of an old container (their files stay);
// the new one lists the six core tables of store::container_tables().
inline constexpr std::array<std::string_view, 10> container_rebuild_removed = {
    "balnex",  "ceg",     "cikkek", "forg",   "forghely",
    "forgtet", "forgdat", "tbfej",  "tbforg", "tbhiba"};

inline constexpr std::string_view container_name = "balnex";

class container_service {
 public:
  virtual ~container_service() = default;
  // Takes the tables above out of the folder's container when there is
  // one, then creates the container anew with the core tables.
  virtual void rebuild(const std::filesystem::path& code_folder) = 0;
  // Opens the folder's container as the current one, for the whole run.
  virtual void open_current(const std::filesystem::path& code_folder) = 0;
  virtual void close_all() = 0;
};

}  // namespace balnex
