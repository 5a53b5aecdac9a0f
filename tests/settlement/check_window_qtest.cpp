// The window "TB. adatellenőrzés" with its two viewers: the choice of the
// file, the readers' messages as the user sees them, the header viewer's
// boxes and rewrite, the data viewer's grid, counters, line numbers,
// editing, rewrite and views.
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include "check_test_support.h"
#include "check_window_support.h"
#include "platform/scripted_file_open_dialog.h"
#include "settlement/check/check_forms.h"
#include "settlement/check/data_file.h"
#include "settlement/check/ellen_fej_form.h"
#include "settlement/check/ellen_frg_form.h"
#include "settlement/check/grid_cell_editor.h"
#include "settlement/check/header_file.h"
#include "shell/qt_file_open_dialog.h"
#include "settlement/check/tblemez_form.h"
#include "store/table/table.h"

using namespace balnex;
using namespace balnex::settlement::check;
using namespace balnex::settlement::check_testing;

namespace {

// Runs the file choice window and its two viewers with simulated clicks and keys, and checks
// widgets, recorded messages and the bytes on disk. Most tests build a rig, whose scripted dialog
// answers the file choice and whose context records message boxes instead of showing them. A
// choice goes through tblemez_form, which reads the file on OK and hands a viewer to run_viewer;
// the tests replace that callback to inspect the viewer without a modal loop. Other tests
// construct a viewer directly from a file that was read beforehand.
const std::string damage_of(const std::string& path) {
  // The no-break space after the path and the order \n\r belong to the expected text; the
  // comparison is exact, so an ordinary space or \r\n would fail.
  return "A lemezen levő " + path + "\u00A0állomány hibás !\n\r" +
         "Ismételje meg a TB elszámolást, \n\rellenőrizze az adatállományt és hiba esetén hívja "
         "cégünket !\n\r";
}

// A program folder with tbfelad (tb_path) and a code folder, set into the
// context as the program sets them.
struct rig {
  rig() {
    w.env.fokonyvtar = tmp.path().string();
    // The path ends in a slash, unlike the two other folders, and is compared in this form with
    // the start folder of the dialog.
    w.env.tb_path = (tmp.path() / "tbfelad").string() + "/";
    w.env.maktualis = tmp.folder("D123456").string();
    tmp.folder("tbfelad");
  }
  // Declared first, so it is destroyed last: the folders outlive the context that points into
  // them.
  balnex::testing::temp_folder tmp;
  window_context w;
  platform::scripted_file_open_dialog dialog;
};

QColor background_of(QAbstractItemView* grid) {
  const QImage shot = grid->viewport()->grab().toImage();
  // Works only while the rows leave the bottom of the viewport free, as the four rows of the
  // fixtures do; otherwise the pixel would belong to a cell.
  return shot.pixelColor(5, shot.height() - 5);  // below the last row
}

// A double click as Qt's item views take it: a click, then the second press.
void double_click(QAbstractItemView* grid, QPoint at) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Runs `action` on the file dialog once it is open, and again every 20 ms
// until the dialog has closed (it reads its folder in a thread of its own
// and may not take a file at once); gives up after four seconds.
void on_file_dialog(std::function<void(QFileDialog&)> action) {
  // Call this before the dialog is opened. Opening blocks the caller, and the timer then fires
  // inside the dialog's own event loop.
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  // Everything is captured by value, because the function has returned long before the first tick.
  QObject::connect(timer, &QTimer::timeout, [timer, tries, action] {
    QFileDialog* d = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<QFileDialog*>(w); f != nullptr && f->isVisible()) d = f;
    if (d != nullptr) action(*d);
    // A dialog that the action has just closed ends the polling. Otherwise the 201st tick does, so
    // a dialog that never appears does not keep the timer alive.
    if ((d != nullptr && !d->isVisible()) || ++*tries > 200) {
      timer->stop();
      // The timer is still emitting the signal that runs this lambda, so it may only be deleted
      // once control is back in the event loop.
      timer->deleteLater();
    }
  });
  timer->start(20);
}

// Reads the file and fills the viewer's setup without going through the choice window. A damaged
// file gives no message here; its marker row simply arrives among the rows.
frg_viewer_setup setup_for(const fs::path& path, bool six) {
  frg_viewer_setup s;
  s.path = path;
  s.layout = &frg_layout(six);
  s.rows = tbfor(path, six).rows;
  s.lemdb = lemdb(path);
  return s;
}

}  // namespace

// Qt Test runs each private slot as a test of its own. The slots share no members: each creates
// its own temporary folder where it needs one, so their order does not matter. A failed QVERIFY or
// QCOMPARE returns from the slot at once.
class check_window_test : public QObject {
  Q_OBJECT

 private slots:
  void the_choice_shows_the_dialog_texts_and_the_name_rule() {
    rig r;
    tblemez_form form(nullptr, r.w.ctx, &r.dialog);
    QVERIFY(show_and_wait(&form));
    QVERIFY(!form.ok->isEnabled());
    // The name fits the pattern *.txt but not the rule for fund file names, so the refusal comes
    // from the form and not from the dialog's filter.
    const fs::path other = r.tmp.file("tbfelad/Adat.txt", "x");
    // The answer has to be queued before the click, since the click asks the dialog at once.
    r.dialog.add_answer(other);
    QTest::mouseClick(form.choose, Qt::LeftButton);
    const platform::file_open_request& asked = r.dialog.requests().at(0);
    QCOMPARE(asked.title, std::string("TB adatállomány kiválasztása"));
    QCOMPARE(asked.open_button, std::string("Kiválaszt"));
    QCOMPARE(asked.start_folder, fs::path(r.w.env.tb_path));
    QCOMPARE(asked.patterns, std::vector<std::string>{"*.txt"});
    QCOMPARE(r.w.mb.messages().size(), std::size_t{1});
    const message& refused = r.w.mb.messages()[0];
    QCOMPARE(refused.text, std::string("Ez nem TB adatfile!"));
    QCOMPARE(refused.title, other.string());
    QCOMPARE(refused.icon, mb_icon::question);
    QVERIFY(form.path_box->text().isEmpty());
    QVERIFY(!form.ok->isEnabled());

    // A lone end byte is enough: at this point the name decides, and the content is not read until
    // OK.
    const fs::path data = r.tmp.file("tbfelad/Frg03401.txt", "\x1a");
    r.dialog.add_answer(data);
    QTest::mouseClick(form.choose, Qt::LeftButton);
    QCOMPARE(form.path_box->text(), QString::fromStdString(data.string()));
    // In Frg03401 the digits 03 give the month and the 4 after them the dekád; the closing 01 is
    // not shown here.
    QCOMPARE(form.period->text(), QStringLiteral("03. hónap / 4.dekád"));
    QVERIFY(form.ok->isEnabled());
    QCOMPARE(form.exit->toolTip(), QStringLiteral("Kilépés"));
    QVERIFY(!save_screenshot(&form, "tblemez").isEmpty());

    // Another choice clears the shown path first; no choice closes the window.
    r.dialog.add_answer(std::nullopt);
    QTest::mouseClick(form.choose, Qt::LeftButton);
    QVERIFY(form.path_box->text().isEmpty());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(!form.isVisible());
  }

  void ok_reads_fej_txt_as_a_header_and_fails_with_the_messages() {
    rig r;
    const fs::path fej = r.tmp.file("tbfelad/Fej.txt", fund_fixture("fej.txt"));
    tblemez_form form(nullptr, r.w.ctx, &r.dialog);
    int viewers = 0;
    // Stands in for running the viewer. It counts only a header viewer whose first box holds the
    // fixture's code, so a wrong viewer or an unread record leaves the count at 0.
    form.run_viewer = [&](QDialog& viewer) {
      auto* v = dynamic_cast<ellen_fej_form*>(&viewer);
      if (v != nullptr && v->boxes[0]->shown_text() == "QZ71") ++viewers;
      return 0;
    };
    r.dialog.add_answer(fej);
    form.choose->click();
    form.ok->click();
    QCOMPARE(viewers, 1);
    QVERIFY(r.w.mb.messages().empty());

    struct case_ {
      const char* name;
      std::string bytes;  // empty: no file
      std::string text;
    };
    // The @ marks where the path belongs. The names choose the reader: the FEJ names lead to the
    // header messages, the Frg name to the data one, whose wording differs by an article. Four
    // bytes are too short for a header and count as damage.
    for (const case_& c : {case_{"FEJ03401.TXT", "", "Hiányzik a @ állomány!"},
                           case_{"FEJ03402.TXT", "QZ71", "Olvasási hiba !" + damage_of("@")},
                           case_{"Frg03401.txt", "", "Hiányzik az @ állomány!"}}) {
      const fs::path p = r.tmp.path() / "tbfelad" / c.name;
      if (!c.bytes.empty()) r.tmp.file(p.lexically_relative(r.tmp.path()), c.bytes);
      r.dialog.add_answer(p);
      form.choose->click();
      // Cleared after the choice, so that only the messages of OK are compared.
      r.w.mb.clear_records();
      form.ok->click();
      std::string text = c.text;
      text.replace(text.find('@'), 1, p.string());
      QCOMPARE(r.w.mb.texts(), std::vector<std::string>{text});
      QCOMPARE(r.w.mb.messages()[0].title, std::string("Hiba"));
      QCOMPARE(r.w.mb.messages()[0].icon, mb_icon::exclamation);
    }
    // Still the one from the good file: none of the three failures opened a viewer.
    QCOMPARE(viewers, 1);
  }

  void the_header_viewer_saves_unchanged_bytes_and_keeps_its_input_rules() {
    rig r;
    const std::string written = fund_fixture("fej.txt");
    const fs::path fej = r.tmp.file("tbfelad/Fej.txt", written);
    ellen_fej_form v(nullptr, r.w.ctx, fej, *tbfej(fej).record);
    QVERIFY(show_and_wait(&v));
    QCOMPARE(v.windowTitle(), QString::fromStdString(fej.string()));
    // The sixth value is the count of 4, which the record keeps as a number and not among its
    // texts.
    const std::vector<std::string> shown = {"QZ71",     "02.00",    "20",        "4749", "01",
                                            "4",        "20240301", "20240331", "0000000012", "00"};
    for (std::size_t i = 0; i < shown.size(); ++i) QCOMPARE(v.boxes[i]->value(), shown[i]);
    QVERIFY(!save_screenshot(&v, "ellen_fej").isEmpty());
    QVERIFY(!v.save->isEnabled());
    QTest::mouseClick(v.modify, Qt::LeftButton);
    QVERIFY(v.being_edited() && v.save->isEnabled());
    QTest::mouseClick(v.save, Qt::LeftButton);
    QVERIFY(!v.being_edited() && !v.save->isEnabled());
    // Saving without an edit must give the same bytes, so reading and rebuilding the header lose
    // nothing.
    QCOMPARE(bytes_of(fej), written);
    QCOMPARE(r.w.mb.texts(), std::vector<std::string>{"A jelentés fejadatok módosultak."});
    QCOMPARE(r.w.mb.messages()[0].title, std::string("Rendben"));
    QCOMPARE(r.w.mb.messages()[0].icon, mb_icon::information);
    QVERIFY(v.isVisible());

    // Capitals in the certification code, digits only in the county code.
    v.boxes[0]->setFocus();
    v.boxes[0]->setCursorPosition(0);
    // Typing at position 0 overwrites: ab12 takes the place of QZ71 and is raised to capitals.
    QTest::keyClicks(v.boxes[0], "ab12");
    QCOMPARE(v.boxes[0]->shown_text(), std::string("AB12"));
    v.boxes[2]->setFocus();
    v.boxes[2]->setCursorPosition(0);
    QTest::keyClicks(v.boxes[2], "x7");
    // The x is refused and does not move the cursor, so the 7 replaces the 2 of 20 and the 0
    // stays.
    QCOMPARE(v.boxes[2]->shown_text(), std::string("70"));
    v.boxes[5]->setFocus();
    v.boxes[5]->selectAll();
    QTest::keyClick(v.boxes[5], Qt::Key_Delete);
    QTest::keyClicks(v.boxes[5], "12");
    // The boxes took the typing above before this click; it is needed because save is disabled
    // until then.
    v.modify->click();
    v.save->click();
    std::string edited = written;
    edited.replace(0, 4, "AB12");
    // The offsets are sums of the field widths before them: 4 + 5 = 9 for the third field, and 4 +
    // 5 + 2 + 4 + 2 = 17 for the sixth, where 12 is written as 000012.
    edited.replace(9, 2, "70");
    edited.replace(17, 6, "000012");
    QCOMPARE(bytes_of(fej), edited);
  }

  void a_header_of_another_length_stays_and_the_viewer_closes() {
    rig r;
    // The record can still be read without its end byte, but the rebuilt header has 54 bytes
    // against these 53, so the save is refused.
    const std::string no_end = fund_fixture("fej.txt").substr(0, 53);
    const fs::path fej = r.tmp.file("FEJ03401.TXT", no_end);
    ellen_fej_form v(nullptr, r.w.ctx, fej, *tbfej(fej).record);
    QVERIFY(show_and_wait(&v));
    v.modify->click();
    v.save->click();
    QCOMPARE(bytes_of(fej), no_end);
    // The scratch file goes into fokonyvtar, which the rig sets to the temporary folder itself.
    const fs::path scratch = r.tmp.path() / "fejmod.txt";
    QCOMPARE(r.w.mb.texts(), std::vector<std::string>{fej.string() + "\n" + scratch.string() +
                                                      "\n\nNem történt változtatás."});
    QCOMPARE(r.w.mb.messages()[0].title, std::string("Rekordhossz eltérés !"));
    // A difference in length closes the viewer, whereas after a successful save it stays open.
    QVERIFY(!v.isVisible());
  }

  void a_refused_header_rewrite_is_told_with_its_reason() {
    rig r;
    const fs::path fej = r.tmp.file("media/FEJ03401.TXT", fund_fixture("fej.txt"));
    ellen_fej_form v(nullptr, r.w.ctx, fej, *tbfej(fej).record);
    // Declared after the rig, so it is destroyed first and lifts the flag before the temporary
    // folder is removed.
    frozen_folder frozen(r.tmp / "media");
    if (!frozen.ok()) QSKIP("no immutable flag on this file system");
    v.modify->click();
    v.save->click();
    QCOMPARE(r.w.mb.messages().size(), std::size_t{1});
    const message& m = r.w.mb.messages()[0];
    // Only the beginning is compared, because the reason after the path is worded by the system.
    QVERIFY(m.text.starts_with("Nem történt változtatás.\n" + fej.string() + ": "));
    QCOMPARE(m.icon, mb_icon::stop);
    QCOMPARE(bytes_of(fej), fund_fixture("fej.txt"));
  }

  void the_data_viewer_shows_rows_support_and_counters() {
    rig r;
    const fs::path frg = r.tmp.file("tbfelad/Frg03401.txt", fund_fixture("frg382.txt"));
    frg_viewer_setup s = setup_for(frg, false);
    // Has to be computed here, since the setup and its rows are moved into the viewer on the next
    // line.
    const std::string support = ftsum(*s.layout, s.rows)->to_screen(2) + " Ft";
    ellen_frg_form v(nullptr, r.w.ctx, std::move(s));
    QVERIFY(show_and_wait(&v));
    QCOMPARE(v.windowTitle(), QString::fromStdString(frg.string()));
    QCOMPARE(v.grid->model()->rowCount(), 4);
    QCOMPARE(v.grid->model()->columnCount(), 44);
    QCOMPARE(v.grid->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("VENYAZON"));
    QVERIFY(v.grid->horizontalHeader()->font().bold());
    QCOMPARE(v.support->text(), QString::fromStdString(support));
    QVERIFY(v.support->text().endsWith(QStringLiteral(",00 Ft")));
    QCOMPARE(v.item_number->text(), QStringLiteral("1/4"));
    QCOMPARE(v.line_number->text(), QStringLiteral("1/4"));
    QVERIFY(!save_screenshot(&v, "ellen_frg").isEmpty());

    v.grid->setCurrentIndex(v.grid->model()->index(2, 0));
    // Rows count from 0 in the model and from 1 on the screen, so model row 2 is shown as 3/4.
    QCOMPARE(v.item_number->text(), QStringLiteral("3/4"));
    QCOMPARE(v.go_to->value(), std::string("3"));

    // A line number takes the grid there, or says it is not on the disk;
    // the grid has the focus afterwards either way.
    for (const auto& [typed, row, told] : {std::tuple{"2", 1, false}, std::tuple{"9", 1, true},
                                           std::tuple{"4", 3, false}}) {
      r.w.mb.clear_records();
      v.go_to->setFocus();
      v.go_to->selectAll();
      QTest::keyClick(v.go_to, Qt::Key_Delete);
      QTest::keyClicks(v.go_to, typed);
      // Leaving the box is what applies the number; the diskette test below uses Return for the
      // same.
      QTest::keyClick(v.go_to, Qt::Key_Tab);
      // Lets pending events run before the row and the focus are checked.
      QTest::qWait(20);
      QCOMPARE(v.grid->currentIndex().row(), row);
      QCOMPARE(r.w.mb.messages().size(), std::size_t{told ? 1u : 0u});
      if (told) QCOMPARE(r.w.mb.messages()[0].text,
                         std::string("A megadott sorszámú tétel nem található a lemezen !"));
      QVERIFY(v.grid->hasFocus());
    }
  }

  void on_a_diskette_line_numbers_count_over_all_volumes() {
    rig r;
    r.tmp.folder("floppy");
    // Makes the folder count as a removable drive A, which is what turns on numbering across
    // volumes.
    r.w.drives.set('A', {platform::drive_kind::removable, r.tmp / "floppy"});
    const fs::path frg = r.tmp.file("floppy/Frg03402.txt", fund_fixture("frg400.txt"));
    // The choice window takes the layout from this setting, so it has to match the 400 character
    // fixture.
    r.w.env.pecset6 = true;
    tblemez_form form(nullptr, r.w.ctx, &r.dialog);
    std::vector<int> rows;
    form.run_viewer = [&](QDialog& viewer) {
      auto& v = dynamic_cast<ellen_frg_form&>(viewer);
      show_and_wait(&v);
      // The name ends in 02, the second volume, whose first line is number 3601. So 3603 is row 2,
      // while 3 and 3600 lie before this volume and leave the grid where it is.
      for (const char* typed : {"3603", "3", "3600"}) {
        v.go_to->setFocus();
        v.go_to->selectAll();
        QTest::keyClick(v.go_to, Qt::Key_Delete);
        QTest::keyClicks(v.go_to, typed);
        QTest::keyClick(v.go_to, Qt::Key_Return);
        rows.push_back(v.grid->currentIndex().row());
      }
      return 0;
    };
    r.dialog.add_answer(frg);
    form.choose->click();
    form.ok->click();
    QCOMPARE(rows, (std::vector<int>{2, 2, 2}));
    QCOMPARE(r.w.mb.texts().size(), std::size_t{2});  // 3 and 3600 are on the first disk
    // The loaded rows are in the read-back table of the layout.
    store::table t = store::table::open(store::posix_vfs(), r.tmp / "D123456" / "xtbforg6.dbf");
    QCOMPARE(t.record_count(), 4u);
  }

  void an_edited_grid_is_yellow_saves_and_reads_back() {
    rig r;
    const fs::path frg = r.tmp.file("tbfelad/Frg03401.txt", fund_fixture("frg382.txt"));
    ellen_frg_form v(nullptr, r.w.ctx, setup_for(frg, false));
    QVERIFY(show_and_wait(&v));
    QCOMPARE(background_of(v.grid), QColor(Qt::white));
    const int tbft = static_cast<int>(frg_layout(false).field("TBFT"));
    const int taj = static_cast<int>(frg_layout(false).field("TAJ"));
    // Read-only until Módosít.
    v.grid->setCurrentIndex(v.grid->model()->index(1, tbft));
    // Before the edit mode is on, a key typed on the grid must not open the cell editor.
    QTest::keyClicks(v.grid, "7");
    QVERIFY(!v.cell_editor().is_open());

    QTest::mouseClick(v.modify, Qt::LeftButton);
    QVERIFY(v.editable());
    QCOMPARE(background_of(v.grid), ellen_frg_form::edit_colour());
    v.grid->setFocus();
    v.grid->setCurrentIndex(v.grid->model()->index(1, tbft));
    QTest::keyClicks(v.grid, "7");  // replaces the cell's text
    QVERIFY(v.cell_editor().is_open());
    // The 7 that opened the editor is already in it, so the cell ends up as 75.25.
    QTest::keyClicks(v.cell_editor().editor(), "5.25");
    QTest::keyClick(v.cell_editor().editor(), Qt::Key_Return);
    QVERIFY(!v.cell_editor().is_open());
    // Return in a dialog can also press a default button, so the viewer must still be open after
    // the edit.
    QVERIFY(v.isVisible());
    QCOMPARE(v.grid->model()->index(1, tbft).data().toString(), QStringLiteral("75.25"));
    // Esc drops an edit and leaves the viewer open.
    v.grid->setCurrentIndex(v.grid->model()->index(0, taj));
    QTest::keyClick(v.grid, Qt::Key_F2);
    v.cell_editor().editor()->setText(QStringLiteral("elvetve"));
    QTest::keyClick(v.cell_editor().editor(), Qt::Key_Escape);
    // Esc closes a QDialog by default; here the cell editor has to use up the key.
    QVERIFY(v.isVisible());
    // A double click edits too (and widens the view).
    const QRect cell = v.grid->visualRect(v.grid->model()->index(2, taj));
    double_click(v.grid, cell.center());
    QVERIFY(v.cell_editor().is_open());
    QVERIFY(v.wide());
    v.cell_editor().editor()->setText(QStringLiteral("348ŐSZ"));
    QTest::keyClick(v.cell_editor().editor(), Qt::Key_Tab);
    QVERIFY(!save_screenshot(&v, "ellen_frg_edit").isEmpty());

    // The edits so far live only in the grid, so these are still the bytes of the fixture.
    const std::string before = bytes_of(frg);
    QTest::mouseClick(v.save, Qt::LeftButton);
    QVERIFY(!v.editable());
    QCOMPARE(background_of(v.grid), QColor(Qt::white));
    QCOMPARE(r.w.mb.texts(), std::vector<std::string>{"A jelentés tételadatok módosultak."});
    QCOMPARE(r.w.mb.messages()[0].title, std::string("Rendben"));
    const data_read again = tbfor(frg, false);
    QCOMPARE(again.rows.size(), std::size_t{4});
    const frg_rows read(frg_layout(false), again.rows);
    QCOMPARE(read.field_text(1, tbft), std::string("       75.25"));
    // The text dropped with Esc must not reach the file: the cell equals the one read from the
    // bytes before the save.
    QCOMPARE(read.cell_text(0, taj), frg_rows(frg_layout(false), tbfor_bytes(before, "f", false).rows)
                                         .cell_text(0, taj));
    QCOMPARE(read.cell_text(2, taj), std::string("348ŐSZ"));
    QCOMPARE(bytes_of(frg).size(), before.size());
  }

  void a_damaged_data_file_is_told_shown_with_its_marker_and_not_written() {
    rig r;
    // The fourth row has all its 382 characters but lacks the two bytes that close a unit. With
    // the end byte this makes 1535 bytes, and the row is shown as the marker instead of its data.
    const std::string damaged = fund_fixture("frg382.txt").substr(0, 3 * 384 + 382) + "\x1a";
    const fs::path frg = r.tmp.file("tbfelad/Frg03401.txt", damaged);
    tblemez_form form(nullptr, r.w.ctx, &r.dialog);
    bool shown = false;
    form.run_viewer = [&](QDialog& viewer) {
      auto& v = dynamic_cast<ellen_frg_form&>(viewer);
      // Results are collected in a flag because QVERIFY returns without a value, which a lambda
      // returning int does not allow. The flag starts as false, so a viewer that never runs fails
      // too.
      shown = v.grid->model()->rowCount() == 4 &&
              v.grid->model()->index(3, 0).data().toString() == QStringLiteral("Hibás") &&
              v.grid->model()->index(3, 1).data().toString() == QStringLiteral("rekord:") &&
              v.grid->model()->index(3, 2).data().toString() == QStringLiteral("     4");
      // Drops the damage message told before the viewer, so that only the outcome of the save is
      // counted below.
      r.w.mb.clear_records();
      v.modify->click();
      v.save->click();
      shown = shown && !v.isVisible() && v.result() == QDialog::Accepted;
      shown = shown && background_of(v.grid) == QColor(Qt::white);
      return 0;
    };
    r.dialog.add_answer(frg);
    form.choose->click();
    form.ok->click();
    QVERIFY(shown);
    QCOMPARE(r.w.mb.messages().size(), std::size_t{1});
    QCOMPARE(r.w.mb.messages()[0].title, std::string("Rekordhossz eltérés !"));
    QVERIFY(r.w.mb.messages()[0].text.ends_with("\n\nNem történt változtatás."));
    QCOMPARE(bytes_of(frg), damaged);
  }

  void the_damage_message_comes_before_the_viewer() {
    rig r;
    // 500 bytes are one whole unit of 384 and 116 bytes of the next, hence record 2 in the title.
    const fs::path frg = r.tmp.file("tbfelad/Frg03401.txt", fund_fixture("frg382.txt").substr(0, 500));
    tblemez_form form(nullptr, r.w.ctx, &r.dialog);
    std::size_t told_before = 0;
    form.run_viewer = [&](QDialog&) {
      // Remembers how many messages existed when the viewer was about to run; 1 proves that the
      // damage was told first.
      told_before = r.w.mb.messages().size();
      return 0;
    };
    r.dialog.add_answer(frg);
    form.choose->click();
    form.ok->click();
    QCOMPARE(told_before, std::size_t{1});
    QCOMPARE(r.w.mb.messages()[0].text, "Olvasási hiba !" + damage_of(frg.string()));
    QCOMPARE(r.w.mb.messages()[0].title, std::string("Hibás rekord:     2"));
  }

  void the_view_switches_between_wide_and_normal() {
    rig r;
    QMainWindow main;
    main.resize(640, 480);
    QVERIFY(show_and_wait(&main));
    const fs::path frg = r.tmp.file("tbfelad/Frg03401.txt", fund_fixture("frg382.txt"));
    // The main window is the parent and is declared earlier, so the viewer is destroyed first and
    // the parent never tries to delete an object on the stack.
    ellen_frg_form v(&main, r.w.ctx, setup_for(frg, false));
    QVERIFY(show_and_wait(&v));
    const QSize normal = v.size();
    const QRect area = v.screen()->availableGeometry();
    QTest::mouseClick(v.switch_view, Qt::LeftButton);
    QVERIFY(v.wide());
    // Widening the viewer maximizes its main window as well, and switching back undoes both.
    QVERIFY(main.windowState() & Qt::WindowMaximized);
    QCOMPARE(v.frameGeometry().left(), area.left());
    QCOMPARE(v.frameGeometry().width(), area.width());
    QTest::mouseClick(v.switch_view, Qt::LeftButton);
    QVERIFY(!v.wide());
    QVERIFY(!(main.windowState() & Qt::WindowMaximized));
    QCOMPARE(v.size(), normal);
    const QRect cell = v.grid->visualRect(v.grid->model()->index(0, 0));
    double_click(v.grid, cell.center());
    QVERIFY(v.wide());
    QVERIFY(!v.cell_editor().is_open());  // read-only: a double click only widens
    QTest::mouseClick(v.switch_view, Qt::LeftButton);
    // The program's main window is maximized: the normal view leaves it so.
    main.showMaximized();
    // This time the main window was maximized beforehand, so the viewer has to remember the
    // earlier state and may undo only what it changed itself.
    QTest::mouseClick(v.switch_view, Qt::LeftButton);
    QTest::mouseClick(v.switch_view, Qt::LeftButton);
    QVERIFY(!v.wide());
    QVERIFY(main.windowState() & Qt::WindowMaximized);
  }

  void an_empty_data_file_is_an_empty_grid() {
    rig r;
    const fs::path frg = r.tmp.file("tbfelad/Frg03401.txt", "\x1a");
    ellen_frg_form v(nullptr, r.w.ctx, setup_for(frg, false));
    QVERIFY(show_and_wait(&v));
    QCOMPARE(v.grid->model()->rowCount(), 0);
    QCOMPARE(v.support->text(), QStringLiteral("0,00 Ft"));
    // With no rows there is no current line, so the counter shows 0/0 and not 1/0.
    QCOMPARE(v.item_number->text(), QStringLiteral("0/0"));
    v.modify->click();
    v.save->click();
    // No rows are rebuilt as the single end byte. The length is therefore the same and the save
    // counts as a success.
    QCOMPARE(bytes_of(frg), std::string("\x1a"));
    QCOMPARE(r.w.mb.texts(), std::vector<std::string>{"A jelentés tételadatok módosultak."});
  }

  void the_qt_file_dialog_shows_the_request_and_gives_the_file() {
    balnex::testing::temp_folder tmp;
    // The upper case ending matters: the request names only *.txt, and the dialog has to add *.TXT
    // for file systems that tell the two apart.
    const fs::path file = tmp.file("tbfelad/FRG03401.TXT", "\x1a");
    tmp.file("tbfelad/Frg03402.txt", "\x1a");
    tmp.file("tbfelad/other.dat", "x");
    shell::qt_file_open_dialog dialog(nullptr);
    const platform::file_open_request request{"TB adatállomány kiválasztása", "Kiválaszt",
                                              tmp / "tbfelad", "Szövegfájlok", {"*.txt"}};
    QString title, accept, filter, folder;
    // Capturing by reference works because choose returns only after the dialog has closed. The
    // action may run several times and then sets the same values again.
    on_file_dialog([&](QFileDialog& d) {
      title = d.windowTitle();
      accept = d.labelText(QFileDialog::Accept);
      filter = d.selectedNameFilter();
      folder = d.directory().absolutePath();
      // Typed into the name box, as the user does (selectFile leaves a box
      // that has the focus alone).
      d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
          ->setText(QString::fromStdString(file.filename().string()));
      // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the file
      // dialog's own version still runs.
      static_cast<QDialog&>(d).accept();  // as its open button does
    });
    QCOMPARE(dialog.choose(request), std::optional<fs::path>(file));
    QCOMPARE(title, QStringLiteral("TB adatállomány kiválasztása"));
    QCOMPARE(accept, QStringLiteral("Kiválaszt"));
    QCOMPARE(filter, QStringLiteral("Szövegfájlok (*.txt *.TXT)"));
    QCOMPARE(folder, QString::fromStdString((tmp / "tbfelad").string()));
    // Cancelling must give an empty optional, not the file of the previous choice.
    on_file_dialog([](QFileDialog& d) { d.reject(); });
    QCOMPARE(dialog.choose(request), std::optional<fs::path>());
  }

  void the_registry_knows_both_windows() {
    shell::form_registry forms;
    // The names are looked up in a fresh registry, so they can only come from this call.
    settlement::register_check_forms(forms);
    QVERIFY(forms.contains("tblemez"));
    QVERIFY(forms.contains("elszamzar"));
  }
};

// Supplies main with a QApplication. As the class with Q_OBJECT is defined in a .cpp, its moc
// output has to be included after it, or the test would not link.
QTEST_MAIN(check_window_test)
#include "check_window_qtest.moc"
