// The console language run on a demo installation: a command of each kind
// (checked afterwards with python3-dbf), refusals that change nothing, and
// that no command line reaches a file outside the program folder or a
// shell.
#include "maintenance/console/command_executor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "maintenance/template/demo_installation.h"
#include "store/container/container.h"
#include "store/cursor/table_lookup.h"
#include "store/cursor/work_area.h"
#include "store/file/lock_offsets.h"
#include "template_fixture.h"

namespace balnex::maintenance::console {
namespace {

namespace fs = std::filesystem;
using testing::run_python;
using testing::shared_template;
using testing::system_python_available;
using testing::temp_folder;

std::string file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class console_executor_test : public ::testing::Test {
 protected:
  void SetUp() override {
    program = root.path() / "prog";
    summary = make_demo_installation(shared_template(), program, *Date::from_ymd(2024, 10, 25));
    db = store::container::open(store::posix_vfs(), summary.code_folder);
    areas = std::make_unique<store::work_areas>(store::posix_vfs(), program);
    areas->set_current_container(db.get());
    run = std::make_unique<command_executor>(*areas);
    oep = *store::find_path_nocase(store::posix_vfs(), program / "data" / "oep.dbf");
  }
  void TearDown() override {
    run.reset();
    areas.reset();
    db.reset();
  }

  command_outcome ok(const std::string& line) {
    command_outcome o = run->run(line);
    EXPECT_TRUE(o.ok) << line << ": " << o.message;
    return o;
  }
  std::string first_value(const fs::path& table, const char* field) {
    store::table t = testing::open_read(table);
    return t.record(1).text_trimmed(field);
  }

  temp_folder root;
  fs::path program, oep;
  demo_summary summary;
  std::unique_ptr<store::container> db;
  std::unique_ptr<store::work_areas> areas;
  std::unique_ptr<command_executor> run;
};

TEST_F(console_executor_test, runs_a_command_of_each_kind_on_an_installation) {
  const std::string service = first_value(summary.code_folder / "cikkek.dbf", "cikk");
  const std::string entry = first_value(oep, "cikk");
  const std::uint32_t oep_count = testing::open_read(oep).record_count();
  ASSERT_GE(oep_count, 2u);

  EXPECT_EQ(ok("COUNT cikkek").message, std::to_string(summary.services) + " rekord.");
  const command_outcome s = ok("STRUCTURE cikkek");
  ASSERT_FALSE(s.lines.empty());
  EXPECT_EQ(s.lines[0], "cikk C 9,0");
  const command_outcome l = ok("LIST cikkek FOR cikk = '" + service + "' AND NOT far < 0");
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0].rfind("1: cikk='" + service + "'", 0), 0u) << l.lines[0];
  EXPECT_EQ(ok("REPLACE cikkek cikknev WITH 'Próba kezelés' FOR cikk = '" + service + "'").message,
            "1 rekord módosítva.");
  EXPECT_EQ(ok("REPLACE cikkek far WITH 1234.5 FOR cikk = '" + service + "'").message,
            "1 rekord módosítva.");
  EXPECT_EQ(ok("REINDEX cikkek").message, "2 index újraépítve.");

  // The catalogue is a free table of the data folder.
  EXPECT_EQ(ok("DELETE oep FOR cikk <> '" + entry + "'").message,
            std::to_string(oep_count - 1) + " rekord törölve.");
  EXPECT_EQ(ok("COUNT oep").message, "1 rekord.");
  EXPECT_EQ(ok("RECALL oep FOR cikk = '" + entry + "' OR erv > {2099.01.01}").message,
            "0 rekord visszaállítva.");
  ok("RECALL oep");
  EXPECT_EQ(ok("DELETE oep FOR cikk = '" + entry + "'").message, "1 rekord törölve.");
  EXPECT_EQ(ok("PACK oep").message, "Kész: " + std::to_string(oep_count - 1) + " rekord maradt.");
  ok("ADD COLUMN oep megj C 20");
  ok("ADD COLUMN oep osszeg N 12 2");
  ok("WIDEN oep kisz 30");
  ok("REPLACE oep megj WITH 'ellenőrizve'");
  ok("REPLACE oep osszeg WITH 99.5");
  ok("REINDEX oep");
  areas->close_all();

  if (!system_python_available()) GTEST_SKIP() << "no /usr/bin/python3 with dbf";
  const std::string out = run_python(
      "import dbf\n"
      "t = dbf.Table(r'" + oep.string() + "'); t.open()\n"
      "print(len(t), t.field_info('megj').length, t.field_info('kisz').length,\n"
      "      t.field_info('osszeg').length, t.field_info('osszeg').decimal)\n"
      "print(all(r.megj.strip() == 'ellenőrizve' and r.osszeg == 99.5 for r in t))\n"
      "print(any(r.cikk.strip() == '" + entry + "' for r in t))\n"
      "c = dbf.Table(r'" + (summary.code_folder / "cikkek.dbf").string() + "'); c.open()\n"
      "print([(r.cikknev.strip(), float(r.far)) for r in c if r.cikk.strip() == '" + service + "'])\n");
  EXPECT_EQ(out, std::to_string(oep_count - 1) + " 20 30 12 2\nTrue\nFalse\n[('Próba kezelés', 1234.5)]\n");
}

TEST_F(console_executor_test, a_refused_command_changes_nothing) {
  const std::string before = file_bytes(oep);
  const std::pair<const char*, const char*> rows[] = {
      {"REPLACE oep far WITH 'sok'", "A(z) far mezőhöz szám kell, nem szöveg."},
      {"REPLACE oep cikk WITH 'túlhosszú kód'", "A szöveg hosszabb a(z) cikk mező 9 helyénél."},
      {"REPLACE oep far WITH 99999999999999", nullptr},
      {"DELETE oep FOR nincsilyen = 1", "Nincs nincsilyen mező a táblában."},
      {"DELETE oep FOR cikk = 1", "A(z) cikk mezőhöz szöveg kell, nem szám."},
      {"WIDEN oep kisz 10", "Az új szélesség (10) nagyobb kell legyen a mostaninál (20)."},
      {"WIDEN oep erv 10", "Csak szöveg- és számmező szélesíthető."},
      {"ADD COLUMN oep cikk C 5", "Már van cikk mező a táblában."},
      {"COUNT nincsilyen", nullptr},
      {"OPEN c128", "Nincs c128 nevű ablak."},
  };
  for (const auto& [line, message] : rows) {
    SCOPED_TRACE(line);
    const command_outcome o = run->run(line);
    EXPECT_FALSE(o.ok);
    if (message) {
      EXPECT_EQ(o.message, message);
    }
    EXPECT_FALSE(o.message.empty());
  }
  areas->close_all();
  EXPECT_EQ(file_bytes(oep), before);
}

TEST_F(console_executor_test, a_record_in_use_elsewhere_stops_the_whole_change) {
  const std::string before = file_bytes(oep);
  store::work_areas other(store::posix_vfs(), program);
  store::work_area& a = other.open({oep.string(), "masik"});
  ASSERT_TRUE(a.lock_record(2));
  const command_outcome o = run->run("REPLACE oep kisz WITH 'doboz'");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "A(z) 2. rekordot más használja; nem változott semmi.");
  // Nor does a rewrite start while another session has the table open.
  EXPECT_FALSE(run->run("PACK oep").ok);
  other.close_all();
  areas->close_all();
  EXPECT_EQ(file_bytes(oep), before);
}

TEST_F(console_executor_test, a_commit_lock_kept_by_another_desk_is_told_and_changes_nothing) {
  run.reset();
  areas.reset();
  store::transaction_options quick;
  quick.commit_lock_wait = std::chrono::milliseconds(100);
  db = store::container::open(store::posix_vfs(), summary.code_folder, quick);
  areas = std::make_unique<store::work_areas>(store::posix_vfs(), program);
  areas->set_current_container(db.get());
  run = std::make_unique<command_executor>(*areas);
  const fs::path services = summary.code_folder / "cikkek.dbf";
  const std::string service = first_value(services, "cikk");
  const std::string line = "REPLACE cikkek cikknev WITH 'Próba' FOR cikk = '" + service + "'";
  ok("COUNT cikkek");
  const std::string before = file_bytes(services);

  // Another desk's commit that does not end: its lock on the container.
  auto header =
      store::posix_vfs().open(summary.code_folder / "balnex.dct", store::open_mode::read_write);
  ASSERT_TRUE(header->try_lock(store::lock_offsets::commit_byte, 1, true));
  const command_outcome o = run->run(line);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message,
            "Egy másik munkahely hosszabb ideje írja az adatbázist, ezért a parancs most nem "
            "hajtható végre.\nKérem próbálja később!");
  EXPECT_EQ(file_bytes(services), before);

  header->unlock(store::lock_offsets::commit_byte, 1);
  EXPECT_EQ(ok(line).message, "1 rekord módosítva.");
}

// Names that point elsewhere (up, absolute, drive letters, other folders,
// a link out of the program folder) and shell characters: every one is
// refused, nothing outside changes and no shell ran.
TEST_F(console_executor_test, no_command_reaches_outside_the_program_folder) {
  const fs::path outside = root.path() / "outside.dbf";
  fs::create_directories(root.path() / "other");
  fs::copy_file(oep, outside);
  fs::copy_file(oep, root.path() / "other" / "other.dbf");
  fs::create_symlink(outside, program / "link.dbf");
  const std::string before = file_bytes(outside);
  const fs::path cwd = fs::current_path();
  fs::current_path(program);

  const char* lines[] = {
      "DELETE ../outside",
      "DELETE ..\\outside",
      "PACK " ,
      "DELETE outside",
      "DELETE other",
      "DELETE other/other",
      "DELETE /tmp/outside",
      "ZAP c:\\outside",
      "DELETE c:outside",
      "DELETE link",
      "PACK link",
      "ADD COLUMN link x C 5",
      "REPLACE link cikk WITH 'x'",
      "COUNT forg; touch pwned",
      "COUNT forg && touch pwned",
      "COUNT forg | touch pwned",
      "COUNT $(touch pwned)",
      "COUNT `touch pwned`",
      "OPEN sh -c 'touch pwned'",
      "OPEN touch pwned",
      "REPLACE oep cikk WITH '`rm x`' FOR cikk = 'nincs'",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const command_outcome o = run->run(line);
    // The last one is a harmless REPLACE of nothing: the text stays a text.
    if (std::string_view(line).rfind("REPLACE oep", 0) == 0) {
      EXPECT_TRUE(o.ok) << o.message;
      EXPECT_EQ(o.message, "0 rekord módosítva.");
    } else {
      EXPECT_FALSE(o.ok);
      EXPECT_FALSE(o.message.empty());
    }
  }
  EXPECT_EQ(run->run("COUNT link").message, "A(z) link tábla nem a program mappájában van.");
  fs::current_path(cwd);
  areas->close_all();
  EXPECT_EQ(file_bytes(outside), before);
  EXPECT_EQ(file_bytes(root.path() / "other" / "other.dbf"), before);
  for (const fs::path& dir : {program, root.path(), cwd})
    EXPECT_FALSE(fs::exists(dir / "pwned")) << dir;
  EXPECT_TRUE(fs::exists(program / "link.dbf"));
}

TEST(console_table_name, allows_only_bare_names) {
  for (const char* good : {"proba", "FORG", "w_fd", "d123456"}) EXPECT_TRUE(is_console_table_name(good)) << good;
  for (const char* bad : {"", "..", "../x", "a/b", "a\\b", "c:x", "/etc", "a b", "a;b", "$x",
                          "nagyonnagyonnagyonnagyonhosszunev"})
    EXPECT_FALSE(is_console_table_name(bad)) << bad;
}

}  // namespace
}  // namespace balnex::maintenance::console
