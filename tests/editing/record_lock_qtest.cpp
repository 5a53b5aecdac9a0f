// A record locked by another process of the program: Modify and Delete
// report it at once and change nothing; once the other process has gone
// the same record can be edited.
#include <QElapsedTimer>
#include <QTest>
#include <memory>

#include "child_process.h"
#include "proba_database.h"
#include "proba_form.h"
#include "window_support.h"

using namespace balnex;
using namespace balnex::editing;
using namespace balnex::editing::testing;

// Runs the record lock from both sides, with a child process as the second user of the same
// folder. In the first test the child holds record 1 while the form tries to edit it; in the
// second the form holds the record in Modify and the child tries to take it. The lambda given to
// child_holding does the child's work, and an exception thrown there makes release() report
// failure.
class record_lock_test : public QObject {
  Q_OBJECT

 private slots:
  void a_record_locked_elsewhere_cannot_be_modified_or_deleted() {
    test_context t;
    proba_database data({{"A00001", "Gyógyvíz"}, {"B00002", "Iszappakolás"}});
    proba_form form(data, t.ctx);
    QVERIFY(show_and_wait(&form));
    unigomb& g = *form.gomb;

    // Declared outside the lambda, so the session and the lock it took outlive the lambda's return
    // in the child.
    std::unique_ptr<proba_session> other;
    child_holding child([&] {
      other = std::make_unique<proba_session>(data.folder);
      if (!other->proba().lock_record(1)) throw std::runtime_error("lock");
    });

    QElapsedTimer clock;
    clock.start();
    click_in_window(g.gomb(button::modify));
    QVERIFY2(clock.elapsed() < 1000, "the lock is tried once, without waiting");
    click_in_window(g.gomb(button::delete_record));
    // One message for each refused button: Modify and Delete go through the same lock and give the
    // same text.
    QCOMPARE(t.mb.messages().size(), std::size_t(2));
    for (const message& m : t.mb.messages()) {
      QCOMPARE(m.text, std::string("A tétel használatban van. Kérem próbálja később!"));
      QCOMPARE(m.title, std::string("Hiba"));
      QCOMPARE(m.icon, mb_icon::stop);
      QCOMPARE(m.buttons, mb_buttons::ok);
    }
    QCOMPARE(g.state(), edit_state::browse);
    QVERIFY(!form.kod->isEnabled());
    // The form is still on the first of two records in Browse, so the first two letters, the moves
    // backward, are N, and so are the last two, Save and Undo.
    QCOMPARE(enabled_buttons(g), QStringLiteral("NNIIIIIIIINN"));
    QVERIFY(!data.session->db->transactions().in_transaction());
    QCOMPARE(data.committed_kods().size(), std::size_t(2));

    // Another record is free.
    click_in_window(g.gomb(button::next));
    click_in_window(g.gomb(button::modify));
    QCOMPARE(g.state(), edit_state::modify);
    click_in_window(g.gomb(button::undo));

    QVERIFY(child.release());
    click_in_window(g.gomb(button::top));
    // The same record that was refused above is now granted; the message count staying at 2 proves
    // no further refusal was shown.
    click_in_window(g.gomb(button::modify));
    QCOMPARE(g.state(), edit_state::modify);
    QCOMPARE(t.mb.messages().size(), std::size_t(2));
    click_in_window(g.gomb(button::undo));
  }

  void a_record_being_modified_here_is_locked_for_the_other_process() {
    test_context t;
    proba_database data(std::vector<proba_row>{{"A00001", "Gyógyvíz"}});
    proba_form form(data, t.ctx);
    QVERIFY(show_and_wait(&form));
    click_in_window(form.gomb->gomb(button::modify));
    QCOMPARE(form.gomb->state(), edit_state::modify);
    bool refused = false;
    {
      // The child reports through its exit: it fails when it could lock.
      std::unique_ptr<proba_session> other;
      child_holding child([&] {
        other = std::make_unique<proba_session>(data.folder);
        if (other->proba().lock_record(1)) throw std::runtime_error("got the lock");
      });
      // True here means the child's lambda ended without throwing, that is, its lock_record(1) was
      // refused.
      refused = child.release();
    }
    QVERIFY(refused);
    click_in_window(form.gomb->gomb(button::save));
    // Save ends the edit and must also give the lock back.
    QVERIFY(!data.proba().holds_lock(1));
  }
};

QTEST_MAIN(record_lock_test)
#include "record_lock_qtest.moc"
