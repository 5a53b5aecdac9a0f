/*
 * Drives a container through its life in a folder: creating it, opening it, registering tables in
 * its catalogue and finding them again by name. Most tests put the files into a chosen state, end
 * the handle's scope and open again, so that the result comes from the files and not from memory.
 * The later ones damage or outdate one file and check whether opening repairs it (the index) or
 * refuses it (the header), and that creating over an existing container first finishes its
 * journal.
 */
#include "store/container/container.h"

#include <gtest/gtest.h>

#include "store/file/memory_vfs.h"
#include "store/index/index_file.h"
#include "store/store_test_support.h"
#include "store/table/schema.h"
#include "store/table/table.h"
#include "store/txn_fixture.h"

namespace balnex::store {
namespace {

const std::filesystem::path folder = "/prog/D123456";

TEST(container, is_created_opened_and_lists_its_tables) {
  memory_vfs fs;
  EXPECT_FALSE(container::exists(fs, folder));
  container::create(fs, folder);
  EXPECT_TRUE(container::exists(fs, folder));
  // One container is four files: catalogue, its index, header and journal.
  for (auto name : {"balnex.dbc", "balnex.dcx", "balnex.dct", "balnex.jnl"})
    EXPECT_TRUE(fs.exists(folder / name)) << name;
  // No temporary catalogue may be left behind once create returns.
  EXPECT_FALSE(fs.exists(folder / "balnex.dbc.new"));
  fs.put_file(folder / "FORG.DBF", {});
  fs.put_file(folder / "ceg.dbf", {});
  {
    auto c = container::open(fs, folder);
    c->add_table("forg", "FORG.DBF");
    // A full path inside the folder is stored relative to it, so this entry reads back as plain
    // ceg.dbf below.
    c->add_table("Ceg", folder / "ceg.dbf");
    // Names are compared without regard to case, so CEG collides with Ceg. The next three are
    // refused for a path outside the folder, a path climbing out of it, and a name of 41
    // characters.
    EXPECT_THROW(c->add_table("CEG", "ceg.dbf"), std::invalid_argument);
    EXPECT_THROW(c->add_table("idegen", "/other/idegen.dbf"), std::invalid_argument);
    EXPECT_THROW(c->add_table("tul", "../tul.dbf"), std::invalid_argument);
    EXPECT_THROW(c->add_table(std::string(41, 'x'), "x.dbf"), std::invalid_argument);
  }
  auto c = container::open(fs, folder);
  ASSERT_EQ(c->tables().size(), 2u);
  EXPECT_EQ(c->tables()[0].name, "forg");
  EXPECT_EQ(c->tables()[1].path, "ceg.dbf");
  EXPECT_EQ(c->find_table("FORG"), folder / "FORG.DBF");
  EXPECT_EQ(c->find_table("ceg"), folder / "ceg.dbf");
  EXPECT_EQ(c->find_table("forgtet"), std::nullopt);
  // The file was registered as FORG.DBF; the match ignores case here too.
  EXPECT_TRUE(c->lists_file(folder / "forg.dbf"));
  EXPECT_FALSE(c->lists_file(folder / "tbhiba.dbf"));
  EXPECT_TRUE(c->remove_table("FORG"));
  EXPECT_FALSE(c->remove_table("forg"));
  EXPECT_EQ(c->find_table("forg"), std::nullopt);
  EXPECT_EQ(c->tables().size(), 1u);
  // Journal names are relative to the folder, so a file outside it has none.
  EXPECT_FALSE(c->journal_name("/elsewhere/x.dbf"));
  EXPECT_EQ(c->journal_name(folder / "sub" / "x.dbf"), "sub/x.dbf");
}

TEST(container, a_catalogue_index_that_does_not_fit_is_rebuilt) {
  memory_vfs fs;
  container::create(fs, folder);
  {
    auto c = container::open(fs, folder);
    EXPECT_TRUE(c->tables().empty());
    c->add_table("forg", "forg.dbf");
  }
  {
    // Another program appends to the catalogue behind the index's back.
    table t = table::open(fs, folder / "balnex.dbc", testing::test_options());
    // Written through the plain table class, which knows nothing of balnex.dcx: the index still
    // describes one record while the catalogue now has two.
    auto r = t.new_record();
    r.set_text("objname", "forgdat");
    r.set_text("objpath", "forgdat.dbf");
    t.append(r);
  }
  {
    auto c = container::open(fs, folder);
    EXPECT_EQ(c->find_table("forgdat"), folder / "forgdat.dbf");
    EXPECT_EQ(c->find_table("forg"), folder / "forg.dbf");
  }
  // A missing index is handled like an outdated one: the next open builds it from the catalogue.
  fs.remove(folder / "balnex.dcx");
  auto c = container::open(fs, folder);
  EXPECT_EQ(c->find_table("FORGDAT"), folder / "forgdat.dbf");
}

// An index whose stamp fits the catalogue but whose entries do not (its
// pages damaged behind a sound header) is rebuilt when a search meets an
// entry past the catalogue's records, instead of failing the open.
TEST(container, a_catalogue_index_with_entries_past_its_table_is_rebuilt_when_met) {
  memory_vfs fs;
  container::create(fs, folder);
  {
    auto c = container::open(fs, folder);
    for (const char* name : {"ceg", "forg", "forgdat"})
      c->add_table(name, std::string(name) + ".dbf");
  }
  // Keeps an index with entries for records 1 to 3; the catalogue made anew below gets only record
  // 1.
  const auto three = fs.file_bytes(folder / "balnex.dcx");
  container::create(fs, folder);
  {
    auto c = container::open(fs, folder);
    c->add_table("ceg", "ceg.dbf");
  }
  const std::vector<tag_def> tags = {{"objname", {{"objname"}}, false}};
  const table_signature fits =
      index_file::open(fs.open(folder / "balnex.dcx", open_mode::read_only), tags)
          .index->signature();
  // The old three-entry index goes back in place and is given the stamp of the one-record
  // catalogue, so the check at open finds nothing wrong.
  fs.put_file(folder / "balnex.dcx", three);
  {
    auto stale = index_file::open(fs.open(folder / "balnex.dcx", open_mode::read_write), tags);
    ASSERT_TRUE(stale.index);
    stale.index->set_signature(fits);
    stale.index->flush();
  }
  auto c = container::open(fs, folder);
  // This search comes first because its entry points to record 3 of a one-record catalogue, which
  // sets off the rebuild. The later searches then see only ceg.
  EXPECT_EQ(c->find_table("forgdat"), std::nullopt);
  EXPECT_EQ(c->find_table("forg"), std::nullopt);
  EXPECT_EQ(c->find_table("ceg"), folder / "ceg.dbf");
  c->add_table("forg", "forg.dbf");
  EXPECT_EQ(c->find_table("forg"), folder / "forg.dbf");
}

TEST(container, a_damaged_header_is_refused) {
  memory_vfs fs;
  container::create(fs, folder);
  auto bytes = fs.file_bytes(folder / "balnex.dct");
  // XOR flips one bit, so the byte changes whatever it held.
  bytes[17] ^= std::byte{1};  // inside the sealed part
  fs.put_file(folder / "balnex.dct", bytes);
  EXPECT_THROW(container::open(fs, folder), store_error);
}

TEST(container, created_anew_it_completes_the_old_journal_first) {
  memory_vfs fs;
  testing::make_code_folder(fs, folder);
  {
    testing::program_session s(fs, folder);
    testing::fill_master_data(*s.areas);
  }
  // A commit whose frame is durable but whose pages never reached the
  // tables: the process stopped right after the journal sync.
  std::unique_ptr<memory_vfs> image;
  {
    testing::program_session s(fs, folder);
    s.tx().begin();
    s.table("ceg").replace_text(1, "varos", "Szeged");
    struct stop {};
    bool synced = false;
    fs.set_hook([&](const vfs_event& e) {
      // The first sync event only sets the flag; the next file event throws, which ends the commit
      // right there.
      if (synced) throw stop{};
      synced = e.op == vfs_op::sync;
    });
    EXPECT_THROW(s.tx().commit(), stop);
    image = fs.crash_image();
    // Without this the hook would go on throwing while the session is torn down.
    fs.set_hook({});
  }
  container::create(*image, folder);
  auto c = container::open(*image, folder);
  // Nothing is left to recover, because create already carried the old frame into the tables
  // before starting a new journal.
  EXPECT_EQ(c->recovered_frames(), 0u);
  EXPECT_TRUE(c->tables().empty());
  // The new catalogue is empty although the table files remain, so they are registered again
  // before ceg can be opened by name.
  for (std::string_view n : container_tables()) c->add_table(n, std::string(n) + ".dbf");
  work_areas areas(*image, "/prog", testing::test_options());
  areas.set_current_container(c.get());
  EXPECT_EQ(areas.open({"ceg"}).table().record(1).text_trimmed("varos"), "Szeged");
}

TEST(container, is_not_created_anew_while_open_elsewhere) {
  memory_vfs fs;
  container::create(fs, folder);
  auto c = container::open(fs, folder);
  EXPECT_THROW(container::create(fs, folder), store_error);
  // Closing is enough to release the container; the object itself still exists when create
  // succeeds.
  c->close();
  EXPECT_NO_THROW(container::create(fs, folder));
}

TEST(container, its_catalogue_is_a_table_other_programs_read) {
  if (!testing::system_python_available()) GTEST_SKIP() << "no system Python";
  testing::temp_folder tmp;
  container::create(posix_vfs(), tmp.path());
  {
    auto c = container::open(posix_vfs(), tmp.path());
    c->add_table("forgtet", "forgtet.dbf");
    c->add_table("forgdat", "forgdat.dbf");
    // The removed entry must not show up for an outside reader either, hence a single line of
    // output.
    c->remove_table("forgtet");
  }
  const std::string out = testing::run_python(
      "import dbfread\n"
      "for r in dbfread.DBF('" +
      (tmp / "balnex.dbc").string() +
      "', encoding='cp1250'):\n"
      "    print(r['OBJNAME'], r['OBJPATH'], r['OBJTYPE'])\n");
  EXPECT_EQ(out, "forgdat forgdat.dbf Table\n");
}

}  // namespace
}  // namespace balnex::store
