/*
 * Checks how a table name from a program is turned into a file, whatever the letter case of
 * either. Bare names go through find_bare_table, which asks the current container first, then the
 * program folder and then a fixed list of its subfolders; names of work tables are turned away.
 * Names with a folder go through find_path_nocase instead. Most cases run on a memory file system,
 * and the last repeats the main ones on a real folder.
 */
#include "store/cursor/table_lookup.h"

#include <gtest/gtest.h>

#include "store/container/container.h"
#include "store/file/memory_vfs.h"
#include "store/store_test_support.h"
#include "store/file/file_name_case.h"

#include <fstream>

namespace balnex::store {
namespace {

TEST(table_lookup, folds_names_without_regard_to_letter_case) {
  EXPECT_EQ(fold_name("FORG.DBF"), "forg.dbf");
  // Folding has to cover accented letters as well as ASCII.
  EXPECT_EQ(fold_name("ŐSZI ÁRAK Űr"), "őszi árak űr");
  EXPECT_TRUE(same_name_folded("Kádfürdő", "KÁDFÜRDŐ"));
  EXPECT_FALSE(same_name_folded("forg", "forgtet"));
}

// Files are put in empty, since the search goes by name. bare() reduces a result to its path, with
// nullopt for nothing found; without a container it searches the program folder alone.
struct lookup_test : ::testing::Test {
  memory_vfs fs;
  const std::filesystem::path prog = "/prog";
  void put(const std::filesystem::path& p) { fs.put_file(p, {}); }
  std::optional<std::filesystem::path> bare(std::string_view name, container* c = nullptr) {
    auto r = find_bare_table(fs, name, c, prog);
    return r.found ? std::optional(r.found->path) : std::nullopt;
  }
};

// Files are added from the last place searched to the first, so each new one must take over the
// answer. The order this shows is the program folder, forms, data, Reports, progs, MENU.
TEST_F(lookup_test, a_bare_name_is_sought_in_the_program_folder_then_its_subfolders_in_order) {
  // The same name in several places: the earliest place wins.
  put("/prog/MENU/cikk.dbf");
  put("/prog/progs/CIKK.DBF");
  EXPECT_EQ(bare("cikk"), "/prog/progs/CIKK.DBF");
  put("/prog/Reports/cikk.dbf");
  EXPECT_EQ(bare("cikk"), "/prog/Reports/cikk.dbf");
  put("/prog/data/cikk.dbf");
  // A subfolder without the wanted table must not disturb the search.
  put("/prog/LIB/x.txt");
  EXPECT_EQ(bare("CIKK"), "/prog/data/cikk.dbf");
  put("/prog/forms/cikk.dbf");
  EXPECT_EQ(bare("cikk.dbf"), "/prog/forms/cikk.dbf");
  put("/prog/Cikk.dbf");
  EXPECT_EQ(bare("cikk"), "/prog/Cikk.dbf");
  put("/prog/cikk.dbf");
  EXPECT_EQ(bare("cikk"), "/prog/cikk.dbf") << "an exact spelling goes first";
  EXPECT_EQ(bare("nincs"), std::nullopt);
  // Folders below the listed subfolders are not searched.
  put("/prog/data/old/regi.dbf");
  EXPECT_EQ(bare("regi"), std::nullopt);
}

TEST_F(lookup_test, the_current_container_comes_first) {
  put("/prog/D123456/forg.dbf");
  put("/prog/forg.dbf");
  put("/prog/balnex.dbf");
  container::create(fs, "/prog/D123456");
  auto c = container::open(fs, "/prog/D123456");
  c->add_table("forg", "forg.dbf");
  // Both folders hold a forg.dbf; the container's wins, though the name is given in capitals.
  auto r = find_bare_table(fs, "FORG", c.get(), prog);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.found->path, "/prog/D123456/forg.dbf");
  EXPECT_TRUE(r.found->in_container);
  EXPECT_EQ(bare("forg"), "/prog/forg.dbf") << "without a current container";
  // A name the container lacks falls through to the program folder, and the result says so.
  auto other = find_bare_table(fs, "balnex", c.get(), prog);
  ASSERT_TRUE(other.found);
  EXPECT_FALSE(other.found->in_container);
}

// /prog/tbforg.dbf exists and would be found by the ordinary search, so the refusal comes from the
// name. work_table tells this apart from a table that is missing. The same kind of file can still
// be reached by its path, as the end of the test shows.
TEST_F(lookup_test, settlement_work_tables_are_never_found_by_a_bare_name) {
  put("/prog/tbforg.dbf");
  put("/prog/D123456/tbhiba.dbf");
  for (auto name : {"tbforg", "TBHIBA", "xtbforg6.dbf", "tbfej"}) {
    auto r = find_bare_table(fs, name, nullptr, prog);
    EXPECT_TRUE(r.work_table) << name;
    EXPECT_FALSE(r.found) << name;
  }
  EXPECT_EQ(find_path_nocase(fs, "/PROG/d123456/TBHIBA.dbf"), "/prog/D123456/tbhiba.dbf");
  EXPECT_EQ(find_path_nocase(fs, "/prog/D999999/tbhiba.dbf"), std::nullopt);
}

// Blanks around a name do not matter, but either kind of slash makes it a path.
TEST(table_lookup, tells_bare_names_from_paths) {
  EXPECT_TRUE(is_bare_name("forg"));
  EXPECT_TRUE(is_bare_name(" forg.dbf "));
  EXPECT_FALSE(is_bare_name("D123456/forg"));
  EXPECT_FALSE(is_bare_name("c:\\prog\\forg"));
  EXPECT_FALSE(is_bare_name(""));
  EXPECT_EQ(with_table_extension("forg"), "forg.dbf");
  EXPECT_EQ(with_table_extension("FORG.DBF"), "FORG.DBF");
}

}  // namespace
}  // namespace balnex::store

namespace balnex::store {
namespace {

TEST(table_lookup, finds_names_on_the_real_file_system_without_regard_to_case) {
  testing::temp_folder tmp;
  std::filesystem::create_directories(tmp / "Data");
  { std::ofstream(tmp / "Data" / "BnoTorzs.DBF") << ""; }
  auto r = find_bare_table(posix_vfs(), "bnotorzs", nullptr, tmp.path());
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.found->path, tmp / "Data" / "BnoTorzs.DBF");
  EXPECT_EQ(find_path_nocase(posix_vfs(), tmp / "DATA" / "bnotorzs.dbf"),
            tmp / "Data" / "BnoTorzs.DBF");
  // Listing a folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(posix_vfs().list_folder(tmp / "nincs").empty());
}

}  // namespace
}  // namespace balnex::store
