// Empty tables made from the program's definitions: every table of every
// kind of folder, with its tags, readable by Python's dbf.
#include <gtest/gtest.h>

#include "store/table/table_files.h"
#include "store/tagged_fixture.h"

namespace balnex::store {
namespace {

using namespace testing;

// Makes each folder kind's tables in one memory file system and opens every one through the
// definition found by its file name. The sum of the files made is then held against the list of
// all definitions, so a table belonging to no folder kind would show.
TEST(table_files, every_table_of_each_folder_kind_is_made_with_its_tags) {
  memory_vfs fs;
  std::size_t total = 0;
  for (auto [kind, folder] :
       {std::pair{folder_kind::program, "prog"}, std::pair{folder_kind::data, "prog/data"},
        std::pair{folder_kind::code, "prog/D204749"}}) {
    const auto made = create_folder_tables(fs, folder, kind, test_options());
    total += made.size();
    for (const auto& path : made) {
      const table_def& def = table_definition(path.stem().string());
      SCOPED_TRACE(def.name);
      EXPECT_EQ(path.parent_path(), folder);
      // An index file exists exactly when the definition has tags.
      EXPECT_EQ(fs.exists(std::filesystem::path(path).replace_extension(".cdx")),
                !def.tags.empty());
      tagged_table t = open_table(fs, path, def, test_options());
      // The index made with the table must be accepted as it is; a rebuild on opening would mean
      // that the two did not agree.
      EXPECT_FALSE(t.index_was_rebuilt());
      EXPECT_EQ(t.record_count_with_deleted(), 0u);
      ASSERT_EQ(t.fields().size(), def.fields.size());
      for (std::size_t i = 0; i < def.fields.size(); ++i)
        EXPECT_EQ(t.fields()[i].def.width, def.fields[i].width);
      EXPECT_EQ(t.tag_count(), def.tags.size());
    }
  }
  // Every table but the program folder's work tables, which the work that
  // uses them makes.
  EXPECT_EQ(total, all_tables().size() - tables_in(table_home::program_work).size());
  EXPECT_TRUE(fs.exists("prog/D204749/forgdat.cdx"));
  EXPECT_TRUE(fs.exists("prog/D204749/tbforg6.dbf"));
  EXPECT_TRUE(fs.exists("prog/data/oep.cdx"));
}

// The first table gets a record, so that rows or index entries surviving the second creation would
// be noticed. The inner block closes that table before its file is replaced.
TEST(table_files, making_a_table_again_replaces_it_and_its_index) {
  memory_vfs fs;
  const table_def& forgdat = forgdat_def();
  {
    tagged_table t = create_table(fs, "forgdat.dbf", forgdat, test_options());
    add_occasion(t, {1, "215000310", day(2024, 1, 1)});
  }
  tagged_table t = create_table(fs, "forgdat.dbf", forgdat, test_options());
  EXPECT_EQ(t.record_count_with_deleted(), 0u);
  EXPECT_EQ(t.index().entry_count(0), 0u);
  // A table made without tags loses the index of the table it replaces.
  {
    tagged_table bare = tagged_table::create(fs, "forgdat.dbf", forgdat.fields, {}, test_options());
  }
  EXPECT_FALSE(fs.exists("forgdat.cdx"));
}

TEST(table_files, python_dbf_reads_a_made_forg_with_its_field_types) {
  if (!system_python_available()) GTEST_SKIP() << BALNEX_SYSTEM_PYTHON " is missing";
  // Python runs as a separate program and cannot see a memory_vfs, so this test needs a real
  // folder.
  temp_folder dir;
  const table_def& forg = table_definition("forg");
  create_folder_tables(posix_vfs(), dir.path(), folder_kind::code, test_options());
  const std::string out =
      run_python("import dbf\nt = dbf.Table('" + (dir / "forg.dbf").string() +
                 "')\nt.open()\nprint(len(t))\nfor f in t.structure(): print(f)\n");
  // Builds the text the script should print: the record count, then a line for each field.
  // Character fields show their width, as in C(6), and numeric ones width and decimals, as in
  // N(8,2); other types show the letter alone.
  std::string want = "0\n";
  for (const field_def& f : forg.fields) {
    want += f.name + " " + static_cast<char>(f.type);
    if (f.type == field_type::character) want += "(" + std::to_string(f.width) + ")";
    if (f.type == field_type::numeric)
      want += "(" + std::to_string(f.width) + "," + std::to_string(f.decimals) + ")";
    want += "\n";
  }
  EXPECT_EQ(out, want);
}

}  // namespace
}  // namespace balnex::store
