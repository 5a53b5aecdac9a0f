// Tables with memo fields: made with the right version byte and an empty
// memo file, so that Python's dbf and dbfread open them and dbf can write
// memo texts into them; memo texts of .dbt and .fpt files read through the
// table; damaged memo files refused with a clear error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "store/file/memory_vfs.h"
#include "store/index/tagged_table.h"
#include "store/store_test_support.h"
#include "store/table/memo_file.h"
#include "store/table/table.h"

namespace balnex::store {
namespace {

using testing::be32;
using testing::dbf_image;
using testing::dbt_file;
using testing::fpt_file;
using testing::le32;
using testing::run_python;
using testing::temp_folder;
using testing::test_options;
using testing::to_bytes;

#define REQUIRE_PYTHON() \
  if (!testing::system_python_available()) GTEST_SKIP() << BALNEX_SYSTEM_PYTHON " is missing"

std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> folder_names(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A Python string literal holding `utf8`.
std::string py(std::string_view utf8) {
  std::string out = "'";
  for (char c : utf8) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\'' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + "'";
}

// More than one block of each memo form, with every Hungarian accent.
const std::string long_text = [] {
  std::string s;
  for (int i = 0; i < 30; ++i) s += "Árvíztűrő tükörfúrógép ŐŰ őű\r\n";
  return s;
}();
const std::string short_text = "Őszi Űrhajós Ádám, ő Ű á  ";

TEST(memo, new_tables_with_memo_fields_open_in_python_readers_and_take_their_texts) {
  REQUIRE_PYTHON();
  struct kind_case {
    table_kind kind;
    std::string table_name, memo_name;
    int memo_width;
    unsigned char version, flags;
    std::size_t header_length;
    std::string memo_header;  // the memo file's first 17 bytes
  };
  const std::string fpt_header = be32(8) + std::string("\0\0\0\x40", 4) + std::string(9, '\0');
  const std::vector<kind_case> cases = {
      {table_kind::dbase3, "db3.dbf", "db3.dbt", 10, 0x83, 0, 32 + 2 * 32 + 1,
       le32(1) + std::string(12, '\0') + "\x03"},
      {table_kind::foxpro2, "FP2.DBF", "FP2.FPT", 10, 0xF5, 0, 32 + 2 * 32 + 1, fpt_header},
      {table_kind::visual_foxpro, "vfp.dbf", "vfp.fpt", 4, 0x30, 0x02, 32 + 2 * 32 + 1 + 263,
       fpt_header},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table_name);
    temp_folder dir;
    const auto path = dir / c.table_name;
    // A memo file of another spelling left by an earlier table goes.
    dir.file(std::filesystem::path(c.table_name).replace_extension(".dbt").string(), "old");
    const std::vector<field_def> fields{{"nev", field_type::character, 10, 0},
                                        {"megj", field_type::memo, c.memo_width, 0}};
    {
      table t = table::create(posix_vfs(), path, fields, c.kind, test_options());
      auto r = t.new_record();
      r.set_text("nev", "első");
      t.append(r);
      EXPECT_EQ(t.memo_text(1, "megj"), "");
    }
    const std::string head = file_bytes(path);
    EXPECT_EQ(static_cast<unsigned char>(head[0]), c.version);
    EXPECT_EQ(static_cast<unsigned char>(head[28]), c.flags);
    EXPECT_EQ(static_cast<unsigned char>(head[29]), 0xC8);
    EXPECT_EQ(dbf::get_u16(reinterpret_cast<const std::byte*>(head.data()) + 8), c.header_length);
    const std::string memo = file_bytes(dir / c.memo_name);
    EXPECT_EQ(memo.size(), 512u);
    EXPECT_EQ(memo.substr(0, 17), c.memo_header);
    EXPECT_EQ(memo.substr(17), std::string(512 - 17, '\0'));
    EXPECT_EQ(folder_names(dir.path()),
              (std::vector<std::string>{std::min(c.table_name, c.memo_name),
                                        std::max(c.table_name, c.memo_name)}));

    // Python's dbf writes memo texts into our table ...
    run_python(R"(
import dbf
t = dbf.Table(')" +
               path.string() + R"('); t.open(dbf.READ_WRITE)
dbf.write(t[0], megj=)" +
               py(long_text) + R"()
t.append({'nev': 'második', 'megj': )" +
               py(short_text) + R"(})
t.close()
)");
    // ... which we read; our writes of other fields and a pack leave the
    // memo file as it is, and each pointer moves with its record.
    table t = table::open(posix_vfs(), path, test_options());
    EXPECT_EQ(t.memo_text(1, "megj"), long_text);
    EXPECT_EQ(t.memo_text(2, 1), short_text);
    const std::string written = file_bytes(dir / c.memo_name);
    t.append_blank();
    t.replace_text(3, "nev", "harmadik");
    t.delete_record(1);
    t.pack();
    EXPECT_EQ(t.memo_text(1, "megj"), short_text);
    EXPECT_EQ(t.memo_text(2, "megj"), "");
    EXPECT_EQ(file_bytes(dir / c.memo_name), written);

    const std::string out = run_python(R"(
import dbf, dbfread
path = ')" + path.string() + R"('
print([(r['NEV'], r['MEGJ']) for r in dbfread.DBF(path)])
t = dbf.Table(path); t.open()
print([(r.nev.strip(), r.megj) for r in t])
t.close()
)");
    EXPECT_EQ(out, "[('második', '" + short_text + "'), ('harmadik', None)]\n[('második', '" +
                       short_text + "'), ('harmadik', '')]\n");
  }
}

// What Python's dbf writes in each of its kinds with memos: 'db3' a .dbt
// with 512-byte blocks, 'fp' and 'vfp' an .fpt with 128-byte blocks.
TEST(memo, memo_texts_of_tables_written_by_python_dbf_read_here) {
  REQUIRE_PYTHON();
  temp_folder dir;
  run_python(R"(
import dbf, os
os.chdir(')" +
             dir.path().string() + R"(')
for kind, cp in (('db3', 'cp1250'), ('fp', 'cp852'), ('vfp', 'cp1250')):
    t = dbf.Table(kind + '.dbf', 'NEV C(10); MEGJ M', dbf_type=kind, codepage=cp)
    t.open(dbf.READ_WRITE)
    t.append({'nev': 'rövid', 'megj': )" +
             py(short_text) + R"(})
    t.append({'nev': 'üres'})
    t.append({'nev': 'hosszú', 'megj': )" +
             py(long_text) + R"(})
    t.append({'nev': 'törölt', 'megj': 'törölt szöveg'})
    dbf.delete(t[3])
    t.close()
)");
  // Tools that copy tables may change the letter case of the memo file.
  std::filesystem::rename(dir / "fp.fpt", dir / "FP.FPT");
  struct kind_case {
    const char* name;
    unsigned char version;
    code_page page;
  };
  for (const kind_case& c :
       {kind_case{"db3.dbf", 0x83, code_page::cp1250}, kind_case{"fp.dbf", 0xF5, code_page::cp852},
        kind_case{"vfp.dbf", 0x30, code_page::cp1250}}) {
    SCOPED_TRACE(c.name);
    table t = table::open(posix_vfs(), dir / c.name, test_options());
    EXPECT_EQ(t.version(), c.version);
    EXPECT_EQ(t.page(), c.page);
    ASSERT_EQ(t.record_count_with_deleted(), 4u);
    EXPECT_EQ(t.memo_text(1, "megj"), short_text);
    EXPECT_EQ(t.memo_text(2, "MEGJ"), "");
    EXPECT_EQ(t.memo_text(3, 1), long_text);
    EXPECT_TRUE(t.is_deleted(4));
    EXPECT_EQ(t.memo_text(4, "megj"), "törölt szöveg");
    EXPECT_EQ(t.record(1).text_trimmed("nev"), "rövid");
  }
  // Opened with its tags, as the program opens tables.
  const std::vector<tag_def> tags{{"nev", {{"nev"}}}};
  tagged_table tagged(posix_vfs(), dir / "fp.dbf", tags, test_options());
  EXPECT_EQ(tagged.memo_text(3, "megj"), long_text);
}

TEST(memo, damaged_or_missing_memo_files_give_a_clear_error) {
  // A FoxPro 2.x table whose one record points at `block` of its .fpt.
  auto fox = [](const std::string& block) {
    dbf_image img;
    img.version = 0xF5;
    img.flags = 0x02;
    img.fields = {{"NEV", 'C', 4}, {"MEGJ", 'M', 10}};
    img.records = {" egy " + block};
    return img.bytes();
  };
  auto dbase = [](const std::string& block) {
    dbf_image img;
    img.version = 0x83;
    img.fields = {{"NEV", 'C', 4}, {"MEGJ", 'M', 10}};
    img.records = {" egy " + block};
    return img.bytes();
  };
  const std::string fpt = fpt_file({"első", std::string(100, 'x')});  // blocks 8 and 9-10
  std::string long_length = fpt;
  long_length.replace(9 * 64 + 4, 4, be32(5000));
  std::string picture = fpt;
  picture.replace(8 * 64, 4, be32(0));
  std::string no_block_size = fpt;
  no_block_size.replace(6, 2, std::string(2, '\0'));
  std::string dbt_unended = dbt_file({"első"});
  dbt_unended.resize(512 + 100);
  dbt_unended.replace(512, 100, std::string(100, 'y'));
  struct damage {
    const char* what;
    std::string table, memo_name, memo, message;
  };
  const std::vector<damage> cases = {
      {"block past the end", fox("        11"), "t.fpt", fpt, "block 11 lies past the end"},
      {"far past the end", fox("4000000000"), "t.fpt", fpt, "block 4000000000 lies past the end"},
      {"block in the header", fox("         3"), "t.fpt", fpt, "lies in the memo file's header"},
      {"length past the end", fox("         9"), "t.fpt", long_length,
       "is 5000 bytes long, which runs past the end"},
      {"block header cut off", fox("         9"), "t.fpt", fpt.substr(0, 9 * 64 + 6),
       "block header cut off"},
      {"a picture", fox("         8"), "t.fpt", picture, "holds a picture, not text"},
      {"block size 0", fox("         8"), "t.fpt", no_block_size, "its block size is 0"},
      {"memo file shorter than its header", fox("         8"), "t.fpt", fpt.substr(0, 100),
       "shorter than its 512-byte header"},
      {"memo file missing", fox("         8"), "", "", "the memo file t.fpt is missing"},
      {"memo file of the other kind only", fox("         8"), "t.dbt", dbt_file({"a"}),
       "the memo file t.fpt is missing"},
      {"block number not a number", fox("      12x "), "t.fpt", fpt,
       "the memo block number is not a number"},
      {"dbt block past the end", dbase("         2"), "t.dbt", dbt_file({"első"}),
       "block 2 lies past the end"},
      {"dbt text without its end mark", dbase("         1"), "t.dbt", dbt_unended,
       "without its end mark"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    memory_vfs fs;
    fs.put_file("t.dbf", to_bytes(c.table));
    if (!c.memo_name.empty()) fs.put_file(c.memo_name, to_bytes(c.memo));
    table t = table::open(fs, "t.dbf", test_options());
    EXPECT_EQ(t.record(1).text("nev"), "egy ");  // the rest of the table reads
    try {
      (void)t.memo_text(1, "megj");
      ADD_FAILURE() << "no error";
    } catch (const store_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Whole memos of the same files read.
  memory_vfs fs;
  fs.put_file("t.dbf", to_bytes(fox("         9")));
  fs.put_file("T.FPT", to_bytes(fpt));
  table t = table::open(fs, "t.dbf", test_options());
  EXPECT_EQ(t.memo_text(1, "megj"), std::string(100, 'x'));
  EXPECT_THROW((void)t.memo_text(1, "nev"), store_error);   // not a memo field
  EXPECT_THROW((void)t.memo_text(2, "megj"), store_error);  // no record 2
}

// Making a memo table writes two files. A power loss or a failure at any
// change on the way leaves a whole state: the old table with its memos
// readable, or the new, empty table with a readable memo file; never a
// table whose memo file is missing or not its own.
TEST(memo, a_crash_at_any_point_of_creating_a_memo_table_leaves_a_whole_state) {
  dbf_image old;
  old.version = 0xF5;
  old.fields = {{"MEGJ", 'M', 10}};
  old.records = {"          8"};
  const std::vector<field_def> fields{{"megj", field_type::memo, 10, 0}};
  struct scenario {
    const char* what;
    bool old_table;
    table_kind kind;
    unsigned char new_version;
  };
  for (const scenario& sc :
       {scenario{"new", false, table_kind::dbase3, 0x83},
        scenario{"over a FoxPro table", true, table_kind::foxpro2, 0xF5},
        scenario{"over a FoxPro table, as dBASE", true, table_kind::dbase3, 0x83}}) {
    auto check = [&](memory_vfs& fs, int stop_at) {
      SCOPED_TRACE(std::string(sc.what) + ", stop at " + std::to_string(stop_at));
      if (!fs.exists("t.dbf")) {
        EXPECT_FALSE(sc.old_table);
        return;
      }
      table t = table::open(fs, "t.dbf", test_options());
      if (t.record_count_with_deleted() == 1) {
        EXPECT_EQ(t.version(), 0xF5);
        EXPECT_EQ(t.memo_text(1, "megj"), "régi");
      } else {
        EXPECT_EQ(t.version(), sc.new_version);
        EXPECT_NO_THROW(memo_file::open(fs, "t.dbf", t.version()));
      }
    };
    for (int stop_at = 1;; ++stop_at) {
      memory_vfs fs;
      if (sc.old_table) {
        fs.put_file("t.dbf", to_bytes(old.bytes()));
        fs.put_file("t.fpt", to_bytes(fpt_file({"r\xE9gi"})));
      }
      int events = 0;
      std::unique_ptr<memory_vfs> image;
      fs.set_hook([&](const vfs_event&) {
        if (++events == stop_at) {
          image = fs.crash_image();
          throw store_error("stop");
        }
      });
      try {
        (void)table::create(fs, "t.dbf", fields, sc.kind, test_options());
      } catch (const store_error&) {
      }
      fs.set_hook({});
      if (!image) {
        check(fs, 0);  // every point has been tried; this is the end state
        EXPECT_EQ(fs.exists("t.fpt"), sc.new_version == 0xF5) << sc.what;
        break;
      }
      check(*image, stop_at);
      check(fs, stop_at);
    }
  }
}

// Seeded random damage of memo files and of the block numbers pointing
// into them: every read gives its text or a store_error, never a crash or
// a read outside the file (checked under AddressSanitizer too). Short by
// default, long with BALNEX_FULL_TESTS=1.
TEST(memo, seeded_damage_gives_texts_or_store_errors_only) {
  const char* full = std::getenv("BALNEX_FULL_TESTS");
  const int rounds = full && std::string(full) == "1" ? 300'000 : 3'000;
  struct seed {
    unsigned char version;
    int width;
    std::vector<std::string> blocks;
    std::string memo_name, memo;
  };
  const std::vector<seed> seeds = {
      {0xF5, 10, {"         8", "         9"}, "s.fpt", fpt_file({"első", long_text})},
      {0x30, 4, {le32(8), le32(9)}, "s.fpt", fpt_file({"első", long_text}, 512)},
      {0x83, 10, {"         1", "         2"}, "s.dbt", dbt_file({"első", long_text})},
  };
  std::mt19937 rng(20241025);
  int texts = 0;
  int errors = 0;
  for (int i = 0; i < rounds; ++i) {
    const seed& s = seeds[static_cast<std::size_t>(i) % seeds.size()];
    std::vector<std::string> blocks = s.blocks;
    std::string memo = s.memo;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      if (rng() % 4 == 0) {
        std::string& b = blocks[rng() % blocks.size()];
        b[rng() % b.size()] = "0123456789 \xFF\x00x"[rng() % 14];
        continue;
      }
      // Two thirds of the damage go to the file header's numbers and the
      // first block's header.
      if (memo.empty()) break;
      const std::size_t where = rng() % 3;
      const std::size_t at = where == 0 ? rng() % memo.size() : (where == 1 ? 0 : 512) + rng() % 16;
      switch (rng() % 4) {
        case 0:
          if (at < memo.size()) memo[at] = static_cast<char>(rng());
          break;
        case 1:
          if (at < memo.size()) memo[at] = static_cast<char>(memo[at] ^ (1 << (rng() % 8)));
          break;
        case 2:
          memo.resize(rng() % (memo.size() + 1));
          break;
        default:
          if (at < memo.size()) memo[at] = "\x00\x1A\xFF\x7F"[rng() % 4];
      }
    }
    dbf_image img;
    img.version = s.version;
    img.fields = {{"MEGJ", 'M', s.width}};
    for (const auto& b : blocks) img.records.push_back(" " + b);
    memory_vfs fs;
    fs.put_file("s.dbf", to_bytes(img.bytes()));
    fs.put_file(s.memo_name, to_bytes(memo));
    table t = table::open(fs, "s.dbf", test_options());
    for (std::uint32_t r = 1; r <= 2; ++r) {
      try {
        texts += !t.memo_text(r, 0).empty();
      } catch (const store_error&) {
        ++errors;
      }
    }
  }
  EXPECT_GT(texts, 0);
  EXPECT_GT(errors, 0);
}

// Old tables that say 0x03 although they have memo fields take whichever
// memo file lies beside them; dBASE IV memo files are refused by name.
TEST(memo, the_table_version_chooses_the_memo_form) {
  dbf_image img;
  img.fields = {{"MEGJ", 'M', 10}};
  img.records = {" " + std::string("         1")};
  memory_vfs fs;
  fs.put_file("a.dbf", to_bytes(img.bytes()));
  fs.put_file("a.dbt", to_bytes(dbt_file({"\xF5sz"})));  // "ősz" in 1250
  EXPECT_EQ(table::open(fs, "a.dbf", test_options()).memo_text(1, "megj"), "ősz");
  img.version = 0x8B;
  fs.put_file("b.dbf", to_bytes(img.bytes()));
  fs.put_file("b.dbt", to_bytes(dbt_file({"x"})));
  try {
    (void)table::open(fs, "b.dbf", test_options()).memo_text(1, "megj");
    ADD_FAILURE() << "no error";
  } catch (const store_error& e) {
    EXPECT_NE(std::string(e.what()).find("dBASE IV memo files are not read"), std::string::npos);
  }
}

TEST(memo, memo_fields_that_could_not_be_read_back_are_refused) {
  memory_vfs fs;
  using defs = std::vector<field_def>;
  // A memo block number is 10 digits wide, or 4 bytes in Visual FoxPro.
  EXPECT_THROW(table::create(fs, "t.dbf", defs{{"megj", field_type::memo, 4, 0}}),
               std::invalid_argument);
  EXPECT_THROW(table::create(fs, "t.dbf", defs{{"megj", field_type::memo, 10, 0}},
                             table_kind::visual_foxpro),
               std::invalid_argument);
  EXPECT_FALSE(fs.exists("t.dbf"));
  EXPECT_FALSE(fs.exists("t.dbt"));
  EXPECT_FALSE(fs.exists("t.fpt"));
  // A table without memo fields has no memo file for a new memo column.
  table plain = table::create(fs, "p.dbf", defs{{"nev", field_type::character, 5, 0}},
                              table_kind::foxpro2, test_options());
  EXPECT_EQ(plain.version(), 0x03);
  EXPECT_FALSE(fs.exists("p.fpt"));
  EXPECT_THROW(plain.add_column({"megj", field_type::memo, 10, 0}), std::invalid_argument);
  // Copies refuse memo tables; append_from leaves memo fields empty.
  table memo = table::create(
      fs, "m.dbf", defs{{"nev", field_type::character, 5, 0}, {"megj", field_type::memo, 10, 0}},
      test_options());
  memo.add_column({"megj2", field_type::memo, 10, 0});
  EXPECT_THROW(memo.copy_structure("c.dbf"), store_error);
  fs.put_file("m.dbt", to_bytes(dbt_file({"szöveg"})));
  memo.append_blank();
  memo.replace_raw(1, "megj", "         1");
  table other = table::create(
      fs, "o.dbf", defs{{"nev", field_type::character, 5, 0}, {"megj", field_type::memo, 10, 0}},
      test_options());
  EXPECT_EQ(other.append_from(memo), 1u);
  EXPECT_EQ(other.record(1).raw("megj"), std::string(10, ' '));
  EXPECT_EQ(other.memo_text(1, "megj"), "");
}

}  // namespace
}  // namespace balnex::store
