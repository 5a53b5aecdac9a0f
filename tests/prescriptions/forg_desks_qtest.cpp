// Two desks on one data folder: this one works in the prescription window
// while another process of the program, a desk of its own on the same
// folder, records a prescription, changes a line, or keeps the database's
// commit lock. The other desk's Save never costs this desk its
// prescription; two desks pressing New at the same moment get different
// serials, and Undo frees a serial again; a line both desks changed is
// told at Save, which keeps everything typed for Save again or Undo; a
// commit lock kept too long is told, not thrown.
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "editing/edit_messages.h"
#include "forg_window_support.h"
#include "prescriptions/new_prescription.h"
#include "prescriptions/occasion_rows.h"
#include "prescriptions/rx_tables.h"
#include "prescriptions/service_lines.h"
#include "routines/text_routines.h"
#include "store/container/commit_conflict.h"
#include "store/cursor/work_area_routines.h"

using namespace balnex;
using namespace balnex::prescriptions;
using namespace balnex::prescriptions::testing;

namespace {

// The other desk's side of the talk: a line of report to this desk, and
// the next word from it.
struct desk_talk {
  int to_parent = -1, from_parent = -1;
  void tell(const std::string& report) const {
    const std::string line = report + "\n";
    if (::write(to_parent, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      _exit(7);
  }
  char word() const {
    char c = 0;
    if (::read(from_parent, &c, 1) != 1) _exit(8);
    return c;
  }
};

// What the other desk does on its session (the folder's container and
// the prescription tables open, as the window opens them).
using desk_work = std::function<void(store::work_areas&, store::container&, const desk_talk&)>;

// The other desk: a forked process with a session of its own on the
// folder, running `work`. It never touches the windows; its exit status
// tells whether all went well, and a failure is reported as a line
// "error: ...".
class other_desk {
 public:
  other_desk(const std::filesystem::path& program, desk_work work,
             store::transaction_options options = {}) {
    if (::pipe(up_) != 0 || ::pipe(down_) != 0) throw std::runtime_error("pipe failed");
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
      ::close(up_[0]);
      ::close(down_[1]);
      _exit(run(program, work, options));
    }
    // Each side keeps its own ends, so that either sees the other's end.
    ::close(up_[1]);
    ::close(down_[0]);
  }
  ~other_desk() { finish(); }
  other_desk(const other_desk&) = delete;
  other_desk& operator=(const other_desk&) = delete;

  // The next line the other desk reports; empty when it ended first.
  std::string next() {
    std::string line;
    char c = 0;
    while (::read(up_[0], &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  // A word to the other desk, and its answer.
  std::string say(char word) {
    if (::write(down_[1], &word, 1) != 1) return {};
    return next();
  }
  // Waits for its end; true when it ended well.
  bool finish() {
    if (child_ <= 0) return ok_;
    ::close(down_[1]);
    int status = 0;
    ::waitpid(child_, &status, 0);
    ok_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ::close(up_[0]);
    child_ = 0;
    return ok_;
  }

 private:
  int run(const std::filesystem::path& program, const desk_work& work,
          store::transaction_options options) {
    const desk_talk talk{up_[1], down_[0]};
    try {
      auto db = store::container::open(store::posix_vfs(), program / "D123456", options);
      store::work_areas areas(store::posix_vfs(), program);
      areas.set_current_container(db.get());
      for (const char* t : {"forg", "forgtet", "forgdat", "cikkek"})
        store::kinyit(areas, t, t, t == std::string("cikkek") ? "cikk" : "sorszam");
      work(areas, *db, talk);
      return 0;
    } catch (const std::exception& e) {
      talk.tell(std::string("error: ") + e.what());
    }
    return 1;
  }

  int up_[2] = {-1, -1};
  int down_[2] = {-1, -1};
  pid_t child_ = 0;
  bool ok_ = false;
};

// The other desk records a prescription of three lines of ten occasions,
// its serial taken as the window takes it, and reports the serial; then
// "c" commits it and "r" rolls it back, reported as "done".
void record_prescription(store::work_areas& areas, store::container& db, const desk_talk& talk) {
  const rx_tables t = rx_tables_of(areas);
  db.transactions().begin();
  store::cursor& forg = areas.area("forg").pointer();
  forg.append_blank();
  const prescription_defaults d =
      fill_new_prescription(t.forg, forg.recno(), day(2024, 10, 25), desk_serial_taker(areas));
  for (const rx_service* s : {&bath, &massage, &mud}) {
    const std::uint32_t line = append_line(t.forgtet, d.sorszam);
    if (!take_service(t, line, s->cikk, true)) throw std::runtime_error("no service");
    put_number(t.forgtet, line, "fmenny", 10);
    put_number(t.forgtet, line, "menny", 10);
    bring_line_occasions_to_count(t, line, 10);
  }
  talk.tell(std::string(trim_both(d.sorszam)));
  if (talk.word() == 'c') {
    db.transactions().commit();
  } else {
    db.transactions().rollback();
  }
  talk.tell("done");
}

// A new prescription in the window, its header and one line of `count`.
void type_prescription(open_forg& f, int count) {
  f.press(button::new_record);
  f->taj->setFocus(Qt::TabFocusReason);
  type_and_tab(QStringLiteral("123456788"));
  type_bno(*f);
  click_in_window(f->felvitel);
  type_and_tab(QString::fromStdString(bath.cikk));
  type_and_tab(QString::number(count));
  key(Qt::Key_Tab);
}

// Every record of the table reached through the tag, in its order.
std::size_t through_tag(forg_fixture& fx, const std::string& table, const char* tag) {
  store::work_areas& a = fx.areas();
  a.open({table, table + "_tag", tag});
  store::cursor& c = a.area(table + "_tag").pointer();
  std::size_t n = 0;
  for (bool on = c.go_top(); on; on = c.skip()) ++n;
  a.close(table + "_tag");
  return n;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

bool shown(const scripted_message_box& mb, const message& m) {
  const std::vector<std::string> texts = mb.texts();
  return std::count(texts.begin(), texts.end(), m.text) == 1;
}

}  // namespace

class forg_desks_test : public QObject {
  Q_OBJECT

 private slots:
  void another_desk_saving_while_this_desk_types_costs_nothing() {
    forg_fixture fx;
    serial_41(fx);
    fx.end_session();
    {
      open_forg f(fx);
      type_prescription(f, 12);  // this desk's transaction is open
      QCOMPARE(text_of(f->sorszam), std::string("    42"));
      other_desk other(fx.program_folder(), record_prescription);
      QCOMPARE(other.next(), std::string("43"));
      QCOMPARE(other.say('c'), std::string("done"));  // the other desk has saved
      QVERIFY(other.finish());
      f.press(button::save);
      QCOMPARE(f->gomb->state(), edit_state::browse);
      QVERIFY(f.t.mb.messages().empty());
      // Its record moved behind the other desk's: the window followed it.
      QCOMPARE(text_of(f->sorszam), std::string("    42"));
      QCOMPARE(f->lines->rows().row_count(), 1);
      QCOMPARE(text_of(f->cikk), bath.cikk);
    }
    fx.end_session();
    QCOMPARE(sorted(fx.fields("forg", {"sorszam"})), (std::vector<std::string>{"41", "42", "43"}));
    QCOMPARE(fx.fields("forgtet", {"sorszam"}).size(), std::size_t(1 + 1 + 3));
    QCOMPARE(fx.fields("forgdat", {"sorszam"}).size(), std::size_t(5 + 12 + 30));
    QCOMPARE(through_tag(fx, "forg", "sorszam"), std::size_t(3));
    QCOMPARE(through_tag(fx, "forgtet", "sorcikk"), std::size_t(5));
    QCOMPARE(through_tag(fx, "forgdat", "sordat"), std::size_t(47));
  }

  void two_desks_pressing_new_at_once_get_different_serials() {
    forg_fixture fx;
    serial_41(fx);
    fx.end_session();
    {
      // The other desk has taken its serial and not saved yet when this
      // desk presses New; then both save.
      other_desk other(fx.program_folder(), record_prescription);
      QCOMPARE(other.next(), std::string("42"));
      open_forg f(fx);
      type_prescription(f, 3);
      QCOMPARE(text_of(f->sorszam), std::string("    43"));
      f.press(button::save);
      QCOMPARE(f->gomb->state(), edit_state::browse);
      QCOMPARE(other.say('c'), std::string("done"));
      QVERIFY(other.finish());
    }
    fx.end_session();
    QCOMPARE(sorted(fx.fields("forg", {"sorszam"})), (std::vector<std::string>{"41", "42", "43"}));
    QCOMPARE(sorted(fx.fields("forgtet", {"sorszam"})),
             (std::vector<std::string>{"41", "42", "42", "42", "43"}));
  }

  // While this desk's New holds serial 42 another desk gets 43; after
  // Undo the next desk gets 42.
  void undo_frees_the_serial_for_the_other_desks() {
    forg_fixture fx;
    serial_41(fx);
    fx.end_session();
    {
      open_forg f(fx);
      f.press(button::new_record);
      QCOMPARE(text_of(f->sorszam), std::string("    42"));
      {
        other_desk first(fx.program_folder(), record_prescription);
        QCOMPARE(first.next(), std::string("43"));
        QCOMPARE(first.say('r'), std::string("done"));
        QVERIFY(first.finish());
      }
      f.press(button::undo);
      QCOMPARE(f->gomb->state(), edit_state::browse);
      other_desk second(fx.program_folder(), record_prescription);
      QCOMPARE(second.next(), std::string("42"));
      QCOMPARE(second.say('c'), std::string("done"));
      QVERIFY(second.finish());
    }
    fx.end_session();
    QCOMPARE(sorted(fx.fields("forg", {"sorszam"})), (std::vector<std::string>{"41", "42"}));
    QCOMPARE(fx.fields("forgtet", {"sorszam"}).size(), std::size_t(1 + 3));
  }

  // While this desk modifies serial 41 the window holds its header's lock:
  // another desk's lock is refused, so two windows never change one
  // prescription at once. Its lines carry no lock of their own: a desk
  // that writes a line without the header's lock changes what this desk
  // changes too, a true conflict. Save tells it and keeps the edit; Save
  // again writes this desk's line, Undo leaves the other desk's.
  void a_line_changed_by_another_desk_is_told_at_save_and_saved_again_or_undone() {
    for (const bool save_again : {true, false}) {
      forg_fixture fx;
      serial_41(fx);
      fx.end_session();
      {
        open_forg f(fx);
        f.press(button::modify);
        f->lines->setFocus();
        key(Qt::Key_Return);  // the counts of the line shown
        key(Qt::Key_Tab);
        erase();
        type_and_tab(QStringLiteral("4"));  // 5 → 4 to settle: the fifth row goes
        QCOMPARE(f->gomb->state(), edit_state::modify);

        other_desk other(fx.program_folder(), [](store::work_areas& areas, store::container& db,
                                                  const desk_talk& talk) {
          talk.tell(areas.area("forg").lock_record(1) ? "locked" : "refused");
          db.transactions().begin();
          put_number(areas.area("forgtet").table(), 1, "menny", 3);
          db.transactions().commit();
          talk.tell("saved");
        });
        QCOMPARE(other.next(), std::string("refused"));
        QCOMPARE(other.next(), std::string("saved"));
        QVERIFY(other.finish());

        f.press(button::save);
        QVERIFY(shown(f.t.mb, store::commit_conflict::user_message()));
        QCOMPARE(f->gomb->state(), edit_state::modify);
        QCOMPARE(f->menny->value(), std::optional<Decimal>(4));
        QCOMPARE(f->lines->rows().row_count(), 1);
        f.press(save_again ? button::save : button::undo);
        QCOMPARE(f->gomb->state(), edit_state::browse);
        QCOMPARE(f.t.mb.messages().size(), std::size_t(1));
      }
      fx.end_session();
      QCOMPARE(fx.fields("forgtet", {"sorszam", "fmenny", "menny"}),
               (std::vector<std::string>{save_again ? "41|5|4" : "41|5|3"}));
      QCOMPARE(fx.fields("forgdat", {"sorszam"}).size(), std::size_t(save_again ? 4 : 5));
      QCOMPARE(through_tag(fx, "forgdat", "sordat"), std::size_t(save_again ? 4 : 5));
    }
  }

  // Another desk keeps the database's commit lock longer than this desk
  // waits: New is refused with a message and nothing starts; Save is
  // refused with a message and keeps the prescription; once the lock is
  // free, New and Save go through.
  void a_commit_lock_kept_by_another_desk_is_told_at_new_and_at_save() {
    forg_fixture fx;
    serial_41(fx);
    fx.end_session();
    fx.options.commit_lock_wait = std::chrono::milliseconds(200);
    {
      open_forg f(fx);
      other_desk other(fx.program_folder(), [](store::work_areas&, store::container& db,
                                                const desk_talk& talk) {
        std::unique_ptr<store::transaction_engine::files_lock> held;
        for (char w = talk.word(); w != 'q'; w = talk.word()) {
          if (w == 'h') held = std::make_unique<store::transaction_engine::files_lock>(
                            db.transactions());
          if (w == 'f') held.reset();
          talk.tell(held ? "holding" : "free");
        }
      });
      QCOMPARE(other.say('h'), std::string("holding"));
      f.press(button::new_record);
      QVERIFY(shown(f.t.mb, editing::busy_message()));
      QCOMPARE(f->gomb->state(), edit_state::browse);
      QCOMPARE(text_of(f->sorszam), std::string("    41"));

      QCOMPARE(other.say('f'), std::string("free"));
      type_prescription(f, 3);
      QCOMPARE(text_of(f->sorszam), std::string("    42"));
      QCOMPARE(other.say('h'), std::string("holding"));
      f.press(button::save);
      QVERIFY(shown(f.t.mb, editing::save_busy_message()));
      QCOMPARE(f->gomb->state(), edit_state::append);
      QCOMPARE(f->lines->rows().row_count(), 1);
      QCOMPARE(other.say('f'), std::string("free"));
      f.press(button::save);
      QCOMPARE(f->gomb->state(), edit_state::browse);
      QCOMPARE(f.t.mb.messages().size(), std::size_t(2));
      QCOMPARE(other.say('q'), std::string());
      QVERIFY(other.finish());
    }
    fx.end_session();
    QCOMPARE(sorted(fx.fields("forg", {"sorszam"})), (std::vector<std::string>{"41", "42"}));
    QCOMPARE(fx.fields("forgdat", {"sorszam"}).size(), std::size_t(5 + 3));
  }
};

QTEST_MAIN(forg_desks_test)
#include "forg_desks_qtest.moc"
