/*
 * Lists the tables to index with their paths and tags, without opening or changing them.
 */
#include "maintenance/reindex/reindex_plan.h"

#include "platform/case_insensitive_paths.h"
#include "store/table/schema.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;

// The name must be one the schema knows, as the tags come from there; only cikkek is marked to
// keep its other tags.
reindex_table entry(const std::string& name, fs::path path) {
  return {name, std::move(path), store::table_definition(name).tags, name == "cikkek"};
}

fs::path in_folder(const fs::path& folder, const std::string& name) {
  const fs::path wanted = folder / (name + ".dbf");
  // A missing file still gets its expected path, so run_reindex can name it in its message.
  return platform::find_existing(wanted).value_or(wanted);
}

}  // namespace

std::vector<reindex_table> reindex_plan(store::container& current, const fs::path& program_folder,
                                        bool vanbno) {
  std::vector<reindex_table> plan;
  for (const char* name : {"cikkek", "forg", "forgdat", "forghely", "forgtet"}) {
    const auto listed = current.find_table(name);
    // The container's own path for the table goes first; the code folder is only the fallback.
    plan.push_back(entry(name, listed ? *listed : current.folder() / (std::string(name) + ".dbf")));
  }
  if (const auto xtbforg = platform::find_existing(current.folder() / "xtbforg.dbf"))
    plan.push_back(entry("xtbforg", *xtbforg));
  const fs::path data =
      platform::find_existing(program_folder / "data").value_or(program_folder / "data");
  plan.push_back(entry("oep", in_folder(data, "oep")));
  if (vanbno) plan.push_back(entry("bnotorzs", in_folder(data, "bnotorzs")));
  return plan;
}

}  // namespace balnex::maintenance
