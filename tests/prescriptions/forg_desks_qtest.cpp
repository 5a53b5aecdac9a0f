// Two desks on one data folder: this one types a prescription in the
// window while another process of the program records one of its own.
// The other desk's Save never costs this desk its prescription, and two
// desks pressing New at the same moment get different serials.
//
// These need the engine's commit that re-applies a transaction after
// another desk's commit, and the serial taken under a lock the desks
// respect (desk_serial_taker). Until both are there the tests are skipped;
// BALNEX_SEVERAL_DESKS=1 runs them.
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>

#include "forg_window_support.h"
#include "prescriptions/new_prescription.h"
#include "prescriptions/occasion_rows.h"
#include "prescriptions/rx_tables.h"
#include "prescriptions/service_lines.h"
#include "routines/text_routines.h"
#include "store/cursor/work_area_routines.h"

using namespace balnex;
using namespace balnex::prescriptions;
using namespace balnex::prescriptions::testing;

namespace {

bool several_desks_ready() { return qEnvironmentVariableIntValue("BALNEX_SEVERAL_DESKS") == 1; }

// The other desk: a forked process with a session of its own on the
// folder. It opens a transaction and records a prescription of three lines
// of ten occasions (`prepare`), says so, waits for the word, and commits
// (`finish`); its exit status tells whether all went well. It never
// touches the windows.
class other_desk {
 public:
  explicit other_desk(const std::filesystem::path& program) {
    if (::pipe(ready_) != 0 || ::pipe(go_) != 0) throw std::runtime_error("pipe failed");
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) _exit(run(program));
    char c = 0;
    ready_ok_ = ::read(ready_[0], &c, 1) == 1 && c == 'r';
  }
  ~other_desk() { finish(); }
  other_desk(const other_desk&) = delete;
  other_desk& operator=(const other_desk&) = delete;

  bool ready() const { return ready_ok_; }
  // Lets it commit and end; true when it committed.
  bool finish() {
    if (child_ <= 0) return ok_;
    const char c = 'g';
    ok_ = ::write(go_[1], &c, 1) == 1;
    int status = 0;
    ::waitpid(child_, &status, 0);
    ok_ = ok_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    child_ = 0;
    for (int fd : {ready_[0], ready_[1], go_[0], go_[1]}) ::close(fd);
    return ok_;
  }

 private:
  int run(const std::filesystem::path& program) {
    int status = 1;
    try {
      const std::filesystem::path code = program / "D123456";
      auto db = store::container::open(store::posix_vfs(), code);
      store::work_areas areas(store::posix_vfs(), program);
      areas.set_current_container(db.get());
      for (const char* t : {"forg", "forgtet", "forgdat", "cikkek"})
        store::kinyit(areas, t, t, t == std::string("cikkek") ? "cikk" : "sorszam");
      const rx_tables t = rx_tables_of(areas);
      db->transactions().begin();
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
      char c = 'r';
      if (::write(ready_[1], &c, 1) != 1) return 3;
      if (::read(go_[0], &c, 1) != 1) return 4;
      db->transactions().commit();
      status = 0;
    } catch (...) {
      const char c = 'e';
      if (::write(ready_[1], &c, 1) != 1) return 5;
    }
    return status;
  }

  int ready_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t child_ = 0;
  bool ready_ok_ = false;
  bool ok_ = false;
};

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

}  // namespace

class forg_desks_test : public QObject {
  Q_OBJECT

 private slots:
  void another_desk_saving_while_this_desk_types_costs_nothing() {
    if (!several_desks_ready())
      QSKIP("waits for the commit that re-applies after another desk's commit");
    forg_fixture fx;
    serial_41(fx);
    fx.end_session();
    {
      open_forg f(fx);
      type_prescription(f, 12);  // this desk's transaction is open
      other_desk other(fx.program_folder());
      QVERIFY(other.ready());
      QVERIFY(other.finish());  // the other desk has saved
      f.press(button::save);
      QCOMPARE(f->gomb->state(), edit_state::browse);
    }
    fx.end_session();
    const std::vector<std::string> serials = fx.fields("forg", {"sorszam"});
    QCOMPARE(serials.size(), std::size_t(3));
    QVERIFY(serials[0] != serials[1] && serials[1] != serials[2] && serials[0] != serials[2]);
    QCOMPARE(fx.fields("forgtet", {"sorszam"}).size(), std::size_t(1 + 1 + 3));
    QCOMPARE(fx.fields("forgdat", {"sorszam"}).size(), std::size_t(5 + 12 + 30));
    QCOMPARE(through_tag(fx, "forg", "sorszam"), std::size_t(3));
    QCOMPARE(through_tag(fx, "forgtet", "sorcikk"), std::size_t(5));
    QCOMPARE(through_tag(fx, "forgdat", "sordat"), std::size_t(47));
  }

  void two_desks_pressing_new_at_once_get_different_serials() {
    if (!several_desks_ready()) QSKIP("waits for the serial taken under the desks' lock");
    forg_fixture fx;
    serial_41(fx);
    fx.end_session();
    std::string mine;
    {
      // The other desk has taken its serial and not saved yet when this
      // desk presses New; then both save.
      other_desk other(fx.program_folder());
      QVERIFY(other.ready());
      open_forg f(fx);
      type_prescription(f, 3);
      mine = text_of(f->sorszam);
      f.press(button::save);
      QCOMPARE(f->gomb->state(), edit_state::browse);
      QVERIFY(other.finish());
    }
    fx.end_session();
    const std::vector<std::string> serials = fx.fields("forg", {"sorszam"});
    QCOMPARE(serials.size(), std::size_t(3));
    QVERIFY(serials[1] != serials[2]);
    QCOMPARE(std::count(serials.begin(), serials.end(), std::string(trim_both(mine))), 1);
  }
};

QTEST_MAIN(forg_desks_test)
#include "forg_desks_qtest.moc"
