// Tables exchanged with programs we did not write: Python's dbf and
// dbfread read what we write, and we read what dbf writes.
#include <gtest/gtest.h>

#include "store/store_test_support.h"
#include "store/table/table.h"

namespace balnex::store {
namespace {

using testing::run_python;
using testing::temp_folder;
using testing::test_options;

// A macro rather than a helper function, because GTEST_SKIP returns from the function it stands
// in: inside a helper it would leave only the helper, and the test would go on to run Python.
#define REQUIRE_PYTHON() \
  if (!testing::system_python_available()) GTEST_SKIP() << BALNEX_SYSTEM_PYTHON " is missing"

TEST(interop, python_readers_open_our_tables) {
  REQUIRE_PYTHON();
  temp_folder dir;
  const auto path = dir / "forg.dbf";
  {
    // The table has a scope of its own, so it is destroyed before Python opens the file.
    table t = table::create(posix_vfs(), path,
                            std::vector<field_def>{{"nev", field_type::character, 20, 0},
                                                   {"far", field_type::numeric, 12, 2},
                                                   {"menny", field_type::numeric, 3, 0},
                                                   {"kdat", field_type::date, 8, 0},
                                                   {"folytat", field_type::logical, 1, 0}},
                            test_options());
    auto r = t.new_record();
    // The text has 17 characters for a field of 20, so dbf, which keeps the padding, shows three
    // spaces after it. Ő and ű are not in Latin-1, so a reader that fell back to that page would
    // print something else.
    r.set_text("nev", "Őszi Űrhajós Ádám");
    r.set_number("far", Decimal::parse("1234.56").value());
    r.set_number("menny", -3);
    r.set_date("kdat", *Date::from_ymd(2024, 2, 29));
    r.set_logical("folytat", true);
    // From here on the records are blank except for nev, so the readers must see an empty number,
    // date and logical as None, not as 0 or False.
    t.append(r);
    t.append_blank();
    t.replace_text(2, "nev", "törölt");
    // Deleting only marks the record. It stays in the file, so dbf counts three records while
    // dbfread counts two and lists this one apart.
    t.delete_record(2);
    t.append_blank();
    // The leading spaces are part of the value and must survive; only the padding on the right may
    // go.
    t.replace_text(3, "nev", "   jobbra");
  }
  const std::string out = run_python(R"(
import sys, dbf, dbfread
path = ')" + path.string() + R"('
d = dbfread.DBF(path)  # no encoding given: it must come from the language byte
print('dbfread', d.encoding, d.header.dbversion, len(d), d.date)
for r in d: print(r['NEV'], repr(r['FAR']), r['MENNY'], r['KDAT'], r['FOLYTAT'])
for r in d.deleted: print('deleted', r['NEV'])
t = dbf.Table(path); t.open()
print('dbf', t.codepage.name, len(t), [f for f in t.field_names])
for r in t: print(dbf.is_deleted(r), repr(r.nev), r.far, r.menny, r.kdat, r.folytat)
t.close()
)");
  // The date is the last update in the table's header. It is written out here, so it must not
  // depend on the day the test runs.
  EXPECT_EQ(out,
            "dbfread cp1250 3 2 2024-10-25\n"
            "Őszi Űrhajós Ádám 1234.56 -3 2024-02-29 True\n"
            "   jobbra None None None None\n"
            "deleted törölt\n"
            "dbf cp1250 3 ['nev', 'far', 'menny', 'kdat', 'folytat']\n"
            "False 'Őszi Űrhajós Ádám   ' 1234.56 -3 2024-02-29 True\n"
            "True 'törölt              ' None None None None\n"
            "False '   jobbra           ' None None None None\n");
}

// What python3-dbf writes, in its dBASE III and Visual FoxPro kinds and in
// both code pages, opens here with the same values; after our pack, dbf
// still reads it.
TEST(interop, tables_written_by_python_dbf_open_here) {
  REQUIRE_PYTHON();
  temp_folder dir;
  run_python(R"(
import dbf, datetime, os
os.chdir(')" +
             dir.path().string() + R"(')
for kind in ('db3', 'vfp'):
    for cp in ('cp1250', 'cp852'):
        spec = 'NEV C(20); FAR N(12,2); MENNY N(3,0); KDAT D; FOLYTAT L'
        if kind == 'vfp': spec += '; DB I; AR Y; IDO T'
        t = dbf.Table(kind + '_' + cp + '.dbf', spec, dbf_type=kind, codepage=cp)
        t.open(dbf.READ_WRITE)
        rec = {'nev': 'Őszi Űrhajós Ádám', 'far': 1234.56, 'menny': -3,
               'kdat': datetime.date(2024, 2, 29), 'folytat': True}
        if kind == 'vfp':
            rec.update({'db': -123456, 'ar': 12.5, 'ido': datetime.datetime(2024, 10, 25, 13, 14, 15)})
        t.append(rec)
        t.append({'nev': 'törölt'})
        t.append({'nev': 'jobbra', 'far': 0})
        dbf.delete(t[1])
        t.close()
)");
  // The file name carries what is expected of it: its first letter tells the kind, and the digits
  // 1250 tell the code page.
  for (const char* name : {"db3_cp1250.dbf", "db3_cp852.dbf", "vfp_cp1250.dbf", "vfp_cp852.dbf"}) {
    SCOPED_TRACE(name);
    const bool vfp = name[0] == 'v';
    table t = table::open(posix_vfs(), dir / name, test_options());
    EXPECT_EQ(t.page(), std::string(name).find("1250") != std::string::npos ? code_page::cp1250
                                                                            : code_page::cp852);
    EXPECT_EQ(t.version(), vfp ? 0x30 : 0x03);
    // An assertion that stops the test, since the reads below take records 1 to 3 for granted. The
    // deleted record counts here but not in record_count(), hence 3 and 2.
    ASSERT_EQ(t.record_count_with_deleted(), 3u);
    EXPECT_EQ(t.record_count(), 2u);
    auto v = t.record(1);
    EXPECT_EQ(v.text_trimmed("nev"), "Őszi Űrhajós Ádám");
    EXPECT_EQ(v.number("far"), Decimal::parse("1234.56"));
    EXPECT_EQ(v.number("menny"), Decimal(-3));
    EXPECT_EQ(v.date("kdat"), Date::from_ymd(2024, 2, 29));
    EXPECT_TRUE(v.logical("folytat"));
    if (vfp) {
      EXPECT_EQ(v.integer("db"), -123456);
      EXPECT_EQ(v.number("ar"), Decimal::parse("12.5"));
      // The time is in milliseconds since midnight: 13:14:15 is 46,800 + 840 + 15 = 47,655
      // seconds. The outer parentheses keep the comma between the braces from splitting the
      // macro's arguments.
      EXPECT_EQ(v.datetime("ido"), (date_time{*Date::from_ymd(2024, 10, 25), 47'655'000}));
    }
    // Python deleted t[1], counting from 0; records count from 1 here, so that is record 2.
    EXPECT_TRUE(t.is_deleted(2));
    EXPECT_EQ(t.record(2).text_trimmed("nev"), "törölt");
    EXPECT_EQ(t.record(3).text_trimmed("nev"), "jobbra");
    // This 0 was written by Python, while the date beside it was never set and reads as an empty
    // Date.
    EXPECT_EQ(t.record(3).number("far"), Decimal(0));
    EXPECT_EQ(t.record(3).date("kdat"), Date{});
    // Packing drops record 2, so "jobbra" moves from 3 to 2 and is the record renamed on the next
    // line. That is why Python finds two records and no "jobbra".
    t.pack();
    t.replace_text(2, "nev", "új név ő");
  }
  const std::string out = run_python(R"(
import dbf, os
os.chdir(')" + dir.path().string() + R"(')
for name in ('db3_cp1250.dbf', 'db3_cp852.dbf', 'vfp_cp1250.dbf', 'vfp_cp852.dbf'):
    t = dbf.Table(name); t.open()
    print(name, len(t), [r.nev.strip() for r in t], t[0].far)
    t.close()
)");
  EXPECT_EQ(out,
            "db3_cp1250.dbf 2 ['Őszi Űrhajós Ádám', 'új név ő'] 1234.56\n"
            "db3_cp852.dbf 2 ['Őszi Űrhajós Ádám', 'új név ő'] 1234.56\n"
            "vfp_cp1250.dbf 2 ['Őszi Űrhajós Ádám', 'új név ő'] 1234.56\n"
            "vfp_cp852.dbf 2 ['Őszi Űrhajós Ádám', 'új név ő'] 1234.56\n");
}

// A writer that died after writing a record but before counting it in the
// header: the record is kept, and after our first write the header counts
// it, so the other readers see it too.
TEST(interop, a_record_past_a_count_left_behind_is_kept_for_every_reader) {
  REQUIRE_PYTHON();
  temp_folder dir;
  const auto path = dir / "behind.dbf";
  // The record count is four little-endian bytes at offset 4 of a dbf header. Python sets it back
  // to 3 while the file still holds four records.
  run_python(R"(
import dbf
t = dbf.Table(')" +
             path.string() + R"(', 'NEV C(10)', dbf_type='db3')
t.open(dbf.READ_WRITE)
for n in ('egy', 'ketto', 'harom', 'negy'): t.append({'nev': n})
t.close()
with open(')" +
             path.string() + R"(', 'r+b') as f:
    f.seek(4); f.write((3).to_bytes(4, 'little'))
)");
  {
    table t = table::open(posix_vfs(), path, test_options());
    ASSERT_EQ(t.record_count_with_deleted(), 4u);
    EXPECT_EQ(t.record(4).text_trimmed("nev"), "negy");
    // The write goes to record 1, not to the uncounted one, so it shows that any such write brings
    // the header's count up to 4.
    t.replace_text(1, "nev", "elso");
  }
  const std::string out = run_python(R"(
import dbf, dbfread
path = ')" + path.string() + R"('
print([r['NEV'] for r in dbfread.DBF(path)])
t = dbf.Table(path); t.open()
print([r.nev.strip() for r in t])
t.close()
)");
  EXPECT_EQ(out,
            "['elso', 'ketto', 'harom', 'negy']\n"
            "['elso', 'ketto', 'harom', 'negy']\n");
}

}  // namespace
}  // namespace balnex::store
