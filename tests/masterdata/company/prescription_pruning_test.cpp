// The deletion of old prescriptions: what is kept and how it is numbered,
// the backups, the refusal of unsettled prescriptions and the question,
// exclusive use throughout, and that breaking it off at any point leaves
// the tables either as they were or completely done.
#include "masterdata/company/prescription_pruning.h"

#include <gtest/gtest.h>

#include "masterdata/company/pruning_messages.h"
#include "pruning_fixture.h"
#include "routines/scripted_message_box.h"

namespace balnex::masterdata::testing {
namespace {

constexpr const char* question_2024 =
    "2024.01.01 előtti vények törlése\n\n"
    "Törlődik: 2 vény, a tételeivel és kezelési alkalmaival együtt.\n"
    "Megmarad: 3 vény, 1-től új sorszámmal.\n\n"
    "Valóban törli a régi vényeket?";

// A code folder with five prescriptions, one of them undated, a deleted
// item, and backups of an earlier run.
std::unique_ptr<code_folder_fixture> five_prescriptions() {
  auto f = std::make_unique<code_folder_fixture>();
  f->add_company();  // last settled 2024.09.30
  f->add_prescriptions({{1, ymd(2023, 12, 31), 2},
                        {2, ymd(2024, 3, 5), 1},
                        {3, ymd(2024, 1, 1), 2},
                        {4, ymd(2024, 2, 10), 1},
                        {5, Date{}, 1}});
  // An item deleted by hand stays deleted in the backup and is not kept.
  f->with_table("forgtet", [](store::cursor& c) {
    c.append_blank();
    c.replace_text("sorszam", serial(2));
    c.replace_text("cikk", "111111111");
    c.delete_record();
  });
  seed_backups(*f);
  return f;
}

class pruning : public ::testing::Test {
 protected:
  void SetUp() override {
    f = five_prescriptions();
    before = read_pruning_state(f->folder, f->db.get());
    ASSERT_EQ(before.problem, "");
  }

  std::unique_ptr<code_folder_fixture> f;
  pruning_tables_state before;
};

TEST_F(pruning, keeps_the_year_on_and_renumbers_in_date_order_with_items_and_occasions) {
  std::vector<std::string> progress;
  pruning_hooks hooks;
  hooks.progress = [&](const pruning_progress& p) {
    progress.push_back(std::to_string(int(p.at)) + ":" + std::to_string(p.done) + "/" +
                       std::to_string(p.total));
  };
  scripted_message_box mb{mb_answer::yes};
  const pruning_result r = prune_prescriptions(*f->areas, 2024, mb, hooks);
  ASSERT_EQ(r.outcome, pruning_outcome::done) << r.failure;
  EXPECT_EQ(r.kept, 3u);
  EXPECT_EQ(r.deleted, 2u);
  EXPECT_EQ(progress,
            (std::vector<std::string>{"0:3/3", "1:4/4", "2:8/8", "3:1/3", "3:2/3", "3:3/3"}));
  ASSERT_EQ(mb.messages().size(), 2u);
  EXPECT_EQ(mb.messages()[0].text, question_2024);
  EXPECT_EQ(mb.messages()[0].title, "FIGYELEM!");
  EXPECT_EQ(mb.messages()[0].icon, mb_icon::question);
  EXPECT_EQ(mb.messages()[0].buttons, mb_buttons::yes_no);
  EXPECT_EQ(mb.messages()[0].default_button, 2);
  EXPECT_EQ(mb.messages()[1].text,
            "2024.01.01 előtti vények törlése kész.\nTörölve: 2 vény, megmaradt: 3 vény.\n"
            "Az előző állapot a forgment, forgtetment és forgdatment táblákban van.");
  EXPECT_EQ(mb.messages()[1].icon, mb_icon::information);

  // Old 3 (2024.01.01) is 1, old 4 is 2, old 2 is 3; 2023.12.31 and the
  // undated one are gone with their items and occasions.
  EXPECT_EQ(f->keys("forg"), (std::vector<std::string>{serial(1), serial(2), serial(3)}));
  std::vector<std::string> dates;
  f->with_table("forg", [&](store::cursor& c) {
    for (bool on = c.go_top(); on; on = c.skip()) dates.push_back(c.date("datum")->to_text());
  });
  EXPECT_EQ(dates, (std::vector<std::string>{"2024.01.01", "2024.02.10", "2024.03.05"}));
  const auto item = code_folder_fixture::item_code;
  EXPECT_EQ(f->keys("forgtet", "sorcikk"),
            (std::vector<std::string>{serial(1) + "|" + item(3, 1), serial(1) + "|" + item(3, 2),
                                      serial(2) + "|" + item(4, 1), serial(3) + "|" + item(2, 1)}));
  EXPECT_EQ(f->keys("forgdat", "sorcikk"),
            (std::vector<std::string>{serial(1) + "|" + item(3, 1), serial(1) + "|" + item(3, 1),
                                      serial(1) + "|" + item(3, 2), serial(1) + "|" + item(3, 2),
                                      serial(2) + "|" + item(4, 1), serial(2) + "|" + item(4, 1),
                                      serial(3) + "|" + item(2, 1), serial(3) + "|" + item(2, 1)}));

  // The backups hold the tables as they were, deleted records included,
  // with indexes that fit; the tables are listed, their indexes fit, and
  // nothing of the run is left behind.
  const pruning_tables_state after = read_pruning_state(f->folder, f->db.get());
  EXPECT_EQ(after.problem, "");
  EXPECT_EQ(after.backups(), before.tables());
}

// Every point where the work can break off, a failure of the files thrown
// at the n-th of them: before the new tables take over, nothing has
// changed (backups included); from then on the deletion is completed.
TEST(pruning_failures, a_failure_at_any_point_leaves_the_tables_as_they_were_or_done) {
  pruning_tables_state before, done;
  std::vector<std::string> events;
  {
    auto f = five_prescriptions();
    before = read_pruning_state(f->folder, f->db.get());
    pruning_hooks count;
    count.reached = [&](pruning_point p) { events.push_back("point " + std::to_string(int(p))); };
    count.progress = [&](const pruning_progress&) { events.push_back("progress"); };
    scripted_message_box mb{mb_answer::yes};
    ASSERT_EQ(prune_prescriptions(*f->areas, 2024, mb, count).outcome, pruning_outcome::done);
    done = read_pruning_state(f->folder, f->db.get());
  }
  const auto switching = std::find(events.begin(), events.end(),
                                   "point " + std::to_string(int(pruning_point::switching)));
  ASSERT_NE(switching, events.end());
  const std::size_t takes_over = std::size_t(switching - events.begin()) + 1;
  ASSERT_GT(events.size(), takes_over + 12);  // the twelve renames and the end

  for (std::size_t n = 1; n <= events.size(); ++n) {
    SCOPED_TRACE("failure at event " + std::to_string(n) + ": " + events[n - 1]);
    auto f = five_prescriptions();
    std::size_t seen = 0;
    auto fail = [&] {
      if (++seen == n) throw store::store_error("disk full");
    };
    pruning_hooks hooks;
    hooks.reached = [&](pruning_point) { fail(); };
    hooks.progress = [&](const pruning_progress&) { fail(); };
    scripted_message_box mb{mb_answer::yes};
    const pruning_result r = prune_prescriptions(*f->areas, 2024, mb, hooks);
    EXPECT_TRUE(f->areas->aliases().empty());
    const pruning_tables_state now = read_pruning_state(f->folder, f->db.get());
    EXPECT_EQ(now.problem, "");
    if (n < takes_over) {
      EXPECT_EQ(r.outcome, pruning_outcome::failed);
      EXPECT_EQ(now.rows, before.rows);
      ASSERT_FALSE(mb.messages().empty());
      EXPECT_EQ(mb.messages().back().text,
                "A régi vények törlése nem sikerült, a vények változatlanok!\ndisk full");
      EXPECT_EQ(mb.messages().back().icon, mb_icon::stop);
    } else {
      EXPECT_EQ(r.outcome, pruning_outcome::done);
      EXPECT_EQ(r.failure, "disk full");
      EXPECT_EQ(now.rows, done.rows);
      EXPECT_EQ(mb.messages().back().icon, mb_icon::information);
    }
  }
}

// The real files, with renames refused while `refuse_renames` is set.
class rename_refusing_vfs final : public store::vfs {
 public:
  std::unique_ptr<store::vfs_file> open(const fs::path& p, store::open_mode m) override {
    return base().open(p, m);
  }
  std::unique_ptr<store::vfs_file> create(const fs::path& p) override { return base().create(p); }
  bool exists(const fs::path& p) override { return base().exists(p); }
  void remove(const fs::path& p) override { base().remove(p); }
  void rename(const fs::path& from, const fs::path& to) override {
    if (refuse_renames) throw store::store_error(from.string() + ": read-only file system");
    base().rename(from, to);
  }
  void sync_dir(const fs::path& folder) override { base().sync_dir(folder); }
  std::int64_t mtime_ns(const fs::path& p) override { return base().mtime_ns(p); }
  std::vector<store::folder_entry> list_folder(const fs::path& folder) override {
    return base().list_folder(folder);
  }
  bool refuse_renames = false;

 private:
  static store::vfs& base() { return store::posix_vfs(); }
};

// When the tables cannot be put in place even on a second try, the user
// is asked to start again, and the start completes the deletion.
TEST_F(pruning, a_switch_that_cannot_finish_is_completed_by_the_next_start) {
  const pruning_tables_state done = [] {
    auto g = five_prescriptions();
    scripted_message_box mb{mb_answer::yes};
    EXPECT_EQ(prune_prescriptions(*g->areas, 2024, mb).outcome, pruning_outcome::done);
    return read_pruning_state(g->folder, g->db.get());
  }();
  rename_refusing_vfs files;
  store::work_areas areas(files, f->program);
  areas.set_current_container(f->db.get());
  int renamed = 0;
  pruning_hooks hooks;
  hooks.reached = [&](pruning_point p) {
    if (p == pruning_point::renamed && ++renamed == 5) files.refuse_renames = true;
  };
  scripted_message_box mb{mb_answer::yes};
  const pruning_result r = prune_prescriptions(areas, 2024, mb, hooks);
  EXPECT_EQ(r.outcome, pruning_outcome::unfinished);
  EXPECT_TRUE(areas.aliases().empty());
  EXPECT_EQ(mb.messages().back().text,
            "A régi vények törlése nem fejeződött be!\nLépjen ki a programból, és indítsa "
            "újra: indításkor a program befejezi a törlést.\n" +
                (f->folder / "forgtet.dbf").string() + ": read-only file system");
  EXPECT_EQ(mb.messages().back().icon, mb_icon::stop);

  store::lock_vfs start(store::posix_vfs());
  scripted_message_box at_start;
  EXPECT_EQ(finish_interrupted_pruning(start, f->folder, at_start), pruning_recovery::completed);
  EXPECT_EQ(
      at_start.texts(),
      (std::vector<std::string>{
          "Elszámolási kód: 123456\n2024.01.01 előtti vények törlése a program előző "
          "futásakor félbeszakadt.\nA törlés most befejeződött: törölve 2 vény, megmaradt "
          "3 vény.\nAz előző állapot a forgment, forgtetment és forgdatment táblákban van."}));
  EXPECT_EQ(at_start.messages()[0].title, "FIGYELEM!");
  const pruning_tables_state now = read_pruning_state(f->folder, f->db.get());
  EXPECT_EQ(now.problem, "");
  EXPECT_EQ(now.rows, done.rows);
}

TEST_F(pruning, a_table_another_user_has_open_is_left_alone_and_said_so) {
  store::work_areas other(store::posix_vfs(), f->program);
  other.set_current_container(f->db.get());
  other.open({"forgdat"});
  scripted_message_box mb;  // no answer: asking anything would fail the test
  const pruning_result r = prune_prescriptions(*f->areas, 2024, mb);
  EXPECT_EQ(r.outcome, pruning_outcome::in_use);
  other.close_all();
  ASSERT_EQ(mb.messages().size(), 1u);
  EXPECT_EQ(mb.messages()[0].text,
            "A vények állományait (forg, forgtet, forgdat) most egy másik munkahely is "
            "használja!\nA régi vények törléséhez ott lépjen ki a programból, majd próbálja újra.");
  EXPECT_EQ(mb.messages()[0].title, "HIBA");
  EXPECT_EQ(mb.messages()[0].icon, mb_icon::stop);
  EXPECT_EQ(read_pruning_state(f->folder, f->db.get()).rows, before.rows);
}

// From the moment the tables are taken until the new ones are in place,
// no other user can open any of the three.
TEST_F(pruning, no_other_user_can_open_the_tables_while_it_works) {
  store::work_areas other(store::posix_vfs(), f->program);
  other.set_current_container(f->db.get());
  int points = 0;
  pruning_hooks hooks;
  hooks.reached = [&](pruning_point p) {
    ++points;
    for (const std::string& t : pruned_names()) {
      if (p == pruning_point::finished) {
        other.open({t});  // the run has let them go
        other.close_all();
      } else {
        EXPECT_THROW(other.open({t, "", "", store::share_mode::shared}), store::store_error)
            << t << " at point " << int(p);
      }
    }
  };
  scripted_message_box mb{mb_answer::yes};
  EXPECT_EQ(prune_prescriptions(*f->areas, 2024, mb, hooks).outcome, pruning_outcome::done);
  EXPECT_EQ(points, 5 + 12);
}

// The settlement takes prescriptions by record date up to tbzar: a year
// that would delete a later one is refused; otherwise the user is asked
// once, and No changes nothing.
struct year_case {
  const char* name;
  int year;
  Date tbzar;
  mb_answer answer;  // for the question, when one comes
  pruning_outcome outcome;
  const char* text;  // of the first message
};

TEST(pruning_years, a_year_deleting_unsettled_prescriptions_is_refused_and_others_are_asked) {
  const year_case cases[] = {
      {"settled up to the day before the year", 2024, ymd(2024, 9, 30), mb_answer::yes,
       pruning_outcome::done,
       "2024.01.01 előtti vények törlése\n\nTörlődik: 1 vény, a tételeivel és kezelési "
       "alkalmaival együtt.\nMegmarad: 2 vény, 1-től új sorszámmal.\n\nValóban törli a régi "
       "vényeket?"},
      {"a later year reaches past the last settlement", 2025, ymd(2024, 9, 30), mb_answer::yes,
       pruning_outcome::unsettled,
       "2025.01.01 előtti vények törlése\n\nEzek között még el nem számolt vény is van "
       "(2024.10.03)!\nUtolsó elszámolás: 2024.09.30.\nA megadható legnagyobb év: 2024."},
      {"everything settled may all go", 2025, ymd(2024, 10, 3), mb_answer::yes,
       pruning_outcome::done,
       "2025.01.01 előtti vények törlése\n\nTörlődik: 3 vény, a tételeivel és kezelési "
       "alkalmaival együtt.\nMegmarad: 0 vény, 1-től új sorszámmal.\n\nValóban törli a régi "
       "vényeket?"},
      {"nothing settled yet", 2024, Date{}, mb_answer::yes, pruning_outcome::unsettled,
       "2024.01.01 előtti vények törlése\n\nEzek között még el nem számolt vény is van "
       "(2023.12.31)!\nUtolsó elszámolás: nincs megadva.\nA megadható legnagyobb év: 2023."},
      {"no prescription before the year", 2020, ymd(2024, 9, 30), mb_answer::yes,
       pruning_outcome::nothing, "2020.01.01 előtti vény nincs, nincs mit törölni."},
      {"answered No", 2024, ymd(2024, 9, 30), mb_answer::no, pruning_outcome::declined,
       "2024.01.01 előtti vények törlése\n\nTörlődik: 1 vény, a tételeivel és kezelési "
       "alkalmaival együtt.\nMegmarad: 2 vény, 1-től új sorszámmal.\n\nValóban törli a régi "
       "vényeket?"},
  };
  for (const year_case& c : cases) {
    SCOPED_TRACE(c.name);
    code_folder_fixture f;
    f.add_company();
    f.with_table("ceg", [&](store::cursor& ceg) {
      ceg.go_top();
      ceg.replace_date("tbzar", c.tbzar);
    });
    f.add_prescriptions({{1, ymd(2023, 12, 31)}, {2, ymd(2024, 9, 30)}, {3, ymd(2024, 10, 3)}});
    seed_backups(f);
    const pruning_tables_state before = read_pruning_state(f.folder, f.db.get());
    scripted_message_box mb{c.answer};
    const pruning_result r = prune_prescriptions(*f.areas, c.year, mb);
    EXPECT_EQ(r.outcome, c.outcome);
    ASSERT_FALSE(mb.messages().empty());
    EXPECT_EQ(mb.messages()[0].text, c.text);
    const auto questions =
        std::count_if(mb.messages().begin(), mb.messages().end(),
                      [](const message& m) { return m.buttons == mb_buttons::yes_no; });
    EXPECT_EQ(questions,
              c.outcome == pruning_outcome::done || c.outcome == pruning_outcome::declined);
    if (c.outcome == pruning_outcome::unsettled) {
      EXPECT_EQ(mb.messages()[0].title, "HIBA");
      EXPECT_EQ(mb.messages()[0].icon, mb_icon::stop);
    }
    const pruning_tables_state after = read_pruning_state(f.folder, f.db.get());
    EXPECT_EQ(after.problem, "");
    if (c.outcome != pruning_outcome::done) {
      EXPECT_EQ(after.rows, before.rows);
    }
  }
}

}  // namespace
}  // namespace balnex::masterdata::testing
