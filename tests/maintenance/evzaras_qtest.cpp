// The year-end closing window: the backup window first, the boxes' start
// values, a refused year leaving both buttons usable, and a closing that
// ends the program.
#include <QTest>

#include "maintenance/windows/evzaras_form.h"
#include "maintenance/windows/mentes_form.h"
#include "shell/shell_test_support.h"
#include "window_rig.h"

using namespace balnex;
using namespace balnex::maintenance;
using namespace balnex::maintenance::testing;
using shell::testing::on_next_modal;
using shell::testing::save_screenshot;
using shell::testing::show_and_wait;

class evzaras_test : public QObject {
  Q_OBJECT

  // Shows the closing window and leaves the backup window it opens first
  // by its exit button, after a screenshot.
  static bool show_past_the_backup(evzaras_form& form, bool& backup_seen) {
    on_next_modal([&](QWidget* w) {
      auto* backup = qobject_cast<mentes_form*>(w);
      backup_seen = backup != nullptr && backup == form.backup_window();
      if (backup == nullptr) return;
      save_screenshot(w, "evzaras_mentes");
      backup->exit_button()->click();
    });
    if (!show_and_wait(&form)) return false;
    return QTest::qWaitFor([&] { return backup_seen && form.backup_window() == nullptr; });
  }

 private slots:
  void opens_the_backup_first_and_refuses_a_year_before_2021() {
    window_rig r;
    bool ended = false;
    evzaras_form form(nullptr, r.ctx, r.picker, [&] { ended = true; });
    bool backup_seen = false;
    QVERIFY(show_past_the_backup(form, backup_seen));
    QCOMPARE(form.windowTitle(), QStringLiteral("Éves zárás"));
    QCOMPARE(form.year_box()->value(), std::optional<Decimal>(Decimal(2024)));
    Date tbzar;
    r.s.with_table("ceg", [&](store::cursor& c) {
      c.go_top();
      tbzar = c.date("tbzar").value_or(Date{});
    });
    QCOMPARE(form.date_box()->value(), std::optional<Date>(tbzar));
    QVERIFY(!save_screenshot(&form, "evzaras").isEmpty());

    const auto before = folder_contents(r.inst.program());
    form.year_box()->set_value(Decimal(2020));
    QTest::mouseClick(form.close_button(), Qt::LeftButton);
    QCOMPARE(r.mb.texts(), std::vector<std::string>{"2021 előtti év nem zárható le!"});
    QVERIFY(form.close_button()->isEnabled());
    QVERIFY(form.exit_button()->isEnabled());
    QVERIFY(form.isVisible());
    QVERIFY(!ended);
    QVERIFY(folder_contents(r.inst.program()) == before);
    // The exit button leaves.
    QTest::mouseClick(form.exit_button(), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(!ended);
  }

  void a_closing_ends_the_program() {
    window_rig r;
    r.s.checkpoint();
    bool ended = false;
    evzaras_form form(nullptr, r.ctx, r.picker, [&] { ended = true; });
    bool backup_seen = false;
    QVERIFY(show_past_the_backup(form, backup_seen));
    form.year_box()->set_value(Decimal(2024));
    form.date_box()->set_value(ymd(2024, 12, 31));
    QTest::mouseClick(form.close_button(), Qt::LeftButton);
    QCOMPARE(r.mb.texts(), std::vector<std::string>{"A program most kilép, indítsa újra!"});
    QCOMPARE(r.mb.messages()[0].title, std::string("Az éves zárás megtörtént!"));
    QVERIFY(ended);
    QVERIFY(!form.isVisible());
    // Everything of the demo was recorded in 2024: the placeholder is left.
    QCOMPARE(r.s.raw_rows("forg").size(), std::size_t(1));
  }
};

QTEST_MAIN(evzaras_test)
#include "evzaras_qtest.moc"
