// The table-change runner's window: the name box's checks, Start with its
// closing message, and the console opening the runner by OPEN c128.
#include <QtTest>

#include "maintenance/console/c128_form.h"
#include "maintenance/console/console_forms.h"
#include "maintenance/console/dbu_form.h"
#include "shell/shell_test_support.h"
#include "store/cursor/work_area.h"
#include "support/temp_folder.h"

namespace balnex::maintenance::console {

namespace fs = std::filesystem;
using store::field_type;

// Runs the window on a small list table, proba, whose rows name a table and up to three changes to
// make to it. The setup struct writes that list and its target table adat into a temporary folder
// and hands the work areas to the form through the context, so it must outlive the form. The tests
// then act on the widgets and check messages, result rows and the changed table. The last test
// goes through the form registry with real modal windows, which calls for handlers installed in
// advance.
class console_c128_qtest : public QObject {
  Q_OBJECT

  struct setup {
    // Declared before the work areas, which take their path from it and are destroyed before the
    // folder is removed.
    balnex::testing::temp_folder dir;
    shell::testing::test_context tc;
    store::work_areas areas{store::posix_vfs(), dir.path()};
    setup() {
      tc.ctx.areas = &areas;
      // Both tables are locals of the constructor and are closed when it ends, before a form works
      // on them.
      store::table data = store::table::create(
          store::posix_vfs(), dir.path() / "adat.dbf",
          std::vector<store::field_def>{{"nev", field_type::character, 10, 0}});
      data.append_blank();
      store::table p = store::table::create(
          store::posix_vfs(), dir.path() / "proba.dbf",
          std::vector<store::field_def>{{"filenev", field_type::character, 40, 0},
                                        {"muvelet1", field_type::character, 100, 0},
                                        {"muvelet2", field_type::character, 100, 0},
                                        {"muvelet3", field_type::character, 100, 0},
                                        {"jel", field_type::character, 2, 0}});
      // The first row names a table that does not exist and has no changes, to show that the run
      // goes on past it.
      p.replace_text(p.append_blank(), "filenev", "nincs");
      const std::uint32_t r = p.append_blank();
      p.replace_text(r, "filenev", "adat");
      // Only the second of the three change fields is filled, so the empty first one must not stop
      // the row from being carried out.
      p.replace_text(r, "muvelet2", "ADD COLUMN aktfil megj C 5");
    }
  };

 private slots:
  void a_missing_name_keeps_the_focus_and_an_empty_one_closes() {
    setup s;
    c128_form f(nullptr, s.tc.ctx);
    QVERIFY(shell::testing::show_and_wait(&f));
    QCOMPARE(f.table_box->text(), QStringLiteral("proba"));
    // There is no masik table in the folder, so Return must give the message and keep the focus in
    // the box.
    f.table_box->setText(QStringLiteral("masik"));
    QTest::keyClick(f.table_box, Qt::Key_Return);
    QCOMPARE(s.tc.mb.texts().back(), std::string("Nincs masik.DBF"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.table_box));
    f.table_box->setText(QString());
    QTest::keyClick(f.table_box, Qt::Key_Return);
    // Polls while events are processed, so the window may also close a little after the key press.
    QTRY_VERIFY(!f.isVisible());
  }

  void start_runs_the_list_and_closes() {
    setup s;
    c128_form f(nullptr, s.tc.ctx);
    QVERIFY(shell::testing::show_and_wait(&f));
    f.start_button->click();
    QCOMPARE(s.tc.mb.texts().back(), std::string("Sikeres konvertálás !"));
    QVERIFY(!f.isVisible());
    QCOMPARE(f.results->rowCount(), 2);
    // Row 0 belongs to the missing table nincs and gets a dash where the row of adat gets OK.
    QCOMPARE(f.results->item(0, 3)->text(), QStringLiteral("-"));
    QCOMPARE(f.results->item(1, 0)->text(), QStringLiteral("adat"));
    QCOMPARE(f.results->item(1, 1)->text(), QStringLiteral("1"));
    QCOMPARE(f.results->item(1, 2)->text(), QStringLiteral("*ADD COLUMN aktfil megj C 5*"));
    QCOMPARE(f.results->item(1, 3)->text(), QStringLiteral("OK"));
    // The run must leave no work area open, neither the list nor the changed table.
    QVERIFY(s.areas.aliases().empty());
    // Opened again from disk, to show that the new column was really written to the file.
    store::table t = store::table::open(store::posix_vfs(), s.dir.path() / "adat.dbf");
    QVERIFY(t.find_field("megj").has_value());
  }

  // Through the registry as the menu opens it: OPEN takes a registered
  // window by name in either case, never the console itself.
  void the_console_opens_windows_by_name() {
    setup s;
    shell::form_registry forms;
    register_console_forms(forms);
    QVERIFY(forms.contains("dbu") && forms.contains("c128"));
    bool export_seen = false;
    // A plain dialog registered under the lower-case name; the command below asks for it in
    // capitals.
    forms.register_form("vkiment", [&](QWidget*, shell::form_context&) {
      export_seen = true;
      return std::make_unique<QDialog>();
    });
    QString refused_self, refused_unknown;
    // Installed before the console is opened, because that call does not return until the modal
    // window closes.
    shell::testing::on_next_modal([&](QWidget* w) {
      auto* f = static_cast<dbu_form*>(w);
      // The same holds one level deeper: run_command waits for the window it opens, and this
      // handler accepts that window so it can return.
      shell::testing::on_next_modal([](QWidget* opened) { static_cast<QDialog*>(opened)->accept(); });
      f->command_box->setText(QStringLiteral("OPEN VKIMENT"));
      f->run_command();
      f->command_box->setText(QStringLiteral("OPEN dbu"));
      f->run_command();
      // Kept in a string and compared after the console has closed, since a failed QCOMPARE inside
      // the handler would leave only the handler, not the test.
      refused_self = f->output->toPlainText();
      f->command_box->setText(QStringLiteral("OPEN nincsilyen"));
      f->run_command();
      refused_unknown = f->output->toPlainText();
      // Ends the modal loop; without it the call that opened the console would not return.
      f->exit_console();
    });
    forms.open("dbu", nullptr, s.tc.ctx);
    QVERIFY(export_seen);
    QCOMPARE(refused_self, QStringLiteral("Hiba: Nincs dbu nevű ablak."));
    QCOMPARE(refused_unknown, QStringLiteral("Hiba: Nincs nincsilyen nevű ablak."));
  }
};

}  // namespace balnex::maintenance::console

QTEST_MAIN(balnex::maintenance::console::console_c128_qtest)
#include "console_c128_qtest.moc"
