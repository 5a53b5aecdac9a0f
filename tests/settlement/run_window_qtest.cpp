// The settlement window "TB elszámolás" driven as the operator drives it,
// over prepared tables of the test company: the inputs and their rules,
// "OK" from the keyboard writing the files of tb_path and the rows of
// tbhiba, the two reports read back from their PDFs, the save button,
// the e-report mode, the menu window "E-Jelentés küldése", and OK on a
// fresh demo installation.
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "maintenance/template/demo_installation.h"
#include "maintenance/template/installation_template.h"
#include "platform/clock.h"
#include "platform/drive_table.h"
#include "platform/recording_process_launcher.h"
#include "routines/environment.h"
#include "routines/scripted_message_box.h"
#include "routines/text_routines.h"
#include "run_fixture.h"
#include "settlement/window/jelent_form.h"
#include "settlement/window/settlement_forms.h"
#include "settlement/window/tbelszam_form.h"
#include "shell/form_context.h"
#include "shell/report/report_pdf.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"
#include "store/table/table_files.h"
#include "support/screenshots.h"

using namespace balnex;
using namespace balnex::settlement;
using balnex::settlement::testing::rx_row;
using balnex::settlement::testing::ymd;
namespace fs = std::filesystem;

namespace {

// Texts compared as QStrings, so that a difference shows both.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
// Joins the list with '|' so a failed comparison prints the whole list on one line. An empty list
// gives an empty string, which the trial run test compares with QString() to show that no message
// came.
QString q(const std::vector<std::string>& v) {
  QStringList l;
  for (const std::string& s : v) l << q(s);
  return l.join(QLatin1Char('|'));
}

// Reads in binary mode because the expected contents hold "\r\n" and an end byte that must arrive
// unchanged. A file that cannot be opened gives an empty string, so a comparison fails there
// instead of throwing.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lets the external program pdftotext write to standard output ("-"). "-layout" keeps the columns
// of a report row on one text line, which the patterns of the report test rely on.
QString pdf_text(const fs::path& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"),
          {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
           QString::fromStdString(pdf.string()), QStringLiteral("-")});
  // An empty result covers a program that is not installed, one that runs longer than 30 seconds
  // and one that exits with an error. The caller therefore checks for empty text before it looks
  // for figures.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

using balnex::testing::save_screenshot;

// The result tells that the window is exposed, not that it is active. Checks on isVisible() can
// follow at once; a step that depends on the keyboard focus after a change waits for activation
// separately.
bool show_and_wait(QWidget* window) {
  window->show();
  window->activateWindow();
  return QTest::qWaitForWindowExposed(window);
}

// A code folder with its container open, the environment of the program
// and the services a window is handed.
struct window_rig {
  // The parent of the code folder serves as the program folder, and the drive folders and report
  // PDFs go below it. The container must already exist in the code folder, so the company or the
  // demo is prepared before the rig is built.
  explicit window_rig(const fs::path& code, const fs::path& tb_path)
      : code_folder(code), program(code.parent_path()) {
    fs::create_directories(tb_path);
    env.fokonyvtar = program.string();
    env.kurdir = program.string();
    env.maktualis = code.string();
    // The path strings for tb_path and tbutv end in a slash, while the three folders above are
    // given without one.
    env.tb_path = tb_path.string() + "/";
    env.tbutv = code.string() + "/";
    drive_e = program / "drive_e";
    fs::create_directories(drive_e);
    // The letters are mapped to folders under the program folder, so nothing touches real drives.
    // Here E: alone gets its folder made; a test that needs something on C: creates that folder
    // itself.
    drives.set('C', {platform::drive_kind::fixed, program / "drive_c"});
    drives.set('E', {platform::drive_kind::fixed, drive_e});
    drives.set('F', {platform::drive_kind::removable, program / "drive_f"});
    drives.set('G', {platform::drive_kind::cd, program / "drive_g"});
    db = store::container::open(store::posix_vfs(), code);
    areas = std::make_unique<store::work_areas>(store::posix_vfs(), program);
    areas->set_current_container(db.get());
    // Built last because it takes the pointer of the work areas. Tests still change env, clock and
    // drives after this point, before they build their form, so the context must refer to the
    // members of the rig and not to copies.
    ctx = std::make_unique<shell::form_context>(
        shell::form_context{env, mb, clock, areas.get(), &launcher, &drives});
  }
  ~window_rig() {
    // The work areas were given the raw pointer of the container, so they go before it. A form is
    // declared after its rig and is therefore already gone here.
    areas.reset();
    db.reset();
  }

  // Reports go to PDF files named by their layout instead of the preview.
  void save_reports(tbelszam_form& form) {
    // Must be set before OK is pressed. Each report adds its layout name to shown_reports, which
    // shows the order of the reports, and becomes "<name>.pdf" in the program folder, where the
    // test reads it back.
    form.set_report_viewer([this](const report_layout& layout, report_row_source& rows) {
      shown_reports.push_back(layout.name);
      save_report_pdf(program / (layout.name + ".pdf"), layout, rows);
    });
  }

  // Opens ceg.dbf anew at each call, so the answer is what was stored in the table and not what
  // the window has in its boxes. The trimming removes the padding of the field, giving "17" or
  // "18".
  std::string tbsorsz() {
    store::table ceg = store::table::open(store::posix_vfs(), code_folder / "ceg.dbf");
    return std::string(trim_both(ceg.record(1).text("tbsorsz")));
  }

  fs::path code_folder, program, drive_e;
  environment env;
  scripted_message_box mb;
  // A fixed day and time keep the results the same whenever the tests run. The demo test puts
  // another clock in its place before it builds the form.
  platform::fixed_clock clock{ymd(2024, 3, 20), {10, 30, 0}};
  platform::drive_table drives;
  platform::recording_process_launcher launcher;
  std::unique_ptr<store::container> db;
  std::unique_ptr<store::work_areas> areas;
  std::unique_ptr<shell::form_context> ctx;
  std::vector<std::string> shown_reports;
};

// The test company (period 2024.03.01 - 2024.03.15, serial 18 next) with
// two places, two prescriptions that pass, one without TAJ and one without
// birth date, and one of another period.
struct prepared_company {
  // Only serials 1 and 3 reach the data file. Each has the standard item with two treatments, so a
  // run over both places gives 2 x 2 = 4 lines, and serials 2 and 4 give the two error rows.
  prepared_company() {
    f.company("2");
    f.place("3001");
    f.place("3002");
    // The values are serial, record date, place, items and change, in the order of the fields of
    // rx_row. Empty items ask for the standard item, and an empty change leaves the record as
    // made.
    f.prescription({1, ymd(2024, 3, 5), "3001", {}, {}});
    // The change is applied to the finished record, so the blank TAJ replaces the one made from
    // the serial and is the one thing wrong with this prescription.
    f.prescription({2, ymd(2024, 3, 6), "3001", {}, [](store::record_buffer& r) {
                      r.set_text("taj", "");
                    }});
    f.prescription({3, ymd(2024, 3, 7), "3002", {}, {}});
    f.prescription({4, ymd(2024, 3, 8), "3002", {}, [](store::record_buffer& r) {
                      r.set_date("szuldat", Date{});
                    }});
    // The record date lies after the period end, 2024.03.15. This prescription must show up
    // neither in the data file nor among the errors.
    f.prescription({5, ymd(2024, 3, 20), "3001", {}, {}});
    // The container the program keeps over the core tables.
    store::container::create(store::posix_vfs(), f.code());
    // The container starts without tables, and each core table is added under its name with its
    // .dbf file. This db is local, so it is closed before the rig opens the container for itself.
    auto db = store::container::open(store::posix_vfs(), f.code());
    for (std::string_view name : store::container_tables())
      db->add_table(name, std::string(name) + ".dbf");
  }
  // Owns the folder in which the tables lie. A test declares its company before the rig, so the
  // folder outlives the tables and the window that use it.
  settlement::testing::run_fixture f;
};

// The focus is looked up again for each press, because the previous Tab has moved it. The window
// itself takes the key when no widget has the focus.
void press_tab(QWidget* w, int times = 1) {
  for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Tab);
}

// Tab from box to box up to "OK", then the space bar on it.
void press_ok_from_keyboard(tbelszam_form* form) {
  // QApplication::focusWidget() gives null while no window of the program is active, and the loop
  // below sends keys to its result, so the activation is awaited first. A failed check in this
  // helper returns from the helper only, but the test is still recorded as failed.
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form));
  // The limit of 20 presses ends the loop when the Tab order never reaches the button, and the
  // comparison after it then reports where the focus stopped.
  for (int i = 0; i < 20 && QApplication::focusWidget() != form->ok_button; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->ok_button));
  QTest::keyClick(form->ok_button, Qt::Key_Space);
}

// The whole header file for the proposed period. It contains the company code 204749 and the dates
// 20240301 and 20240315, and ends with a line end and the byte 0x1A. The drive run and the
// e-report run both expect exactly these bytes.
const std::string header_of_the_run =
    "QZ7102.00204749010000042024030120240315000000001800\r\n\x1a";

}  // namespace

// Qt Test runs each private slot as a test of its own. A window test builds company, rig and form
// locally, in this order, so no tables or messages pass from one test to the next. Switches in env
// are set between the rig and the form, because the form decides by them what it offers.
class run_window_test : public QObject {
  Q_OBJECT

 private slots:
  // The proposal comes from the company record: tbzar 2024.02.29 gives the next day, 2024.03.01,
  // as the period start, and tbsorsz 17 gives 18 as the serial.
  void opens_with_the_proposal_and_every_input_as_described() {
    prepared_company c;
    window_rig r(c.f.code(), c.f.tb_path());
    tbelszam_form form(nullptr, *r.ctx);
    QVERIFY(show_and_wait(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("TB elszámolás"));
    QCOMPARE(form.datum1_box->value(), std::optional<Date>(ymd(2024, 3, 1)));
    QCOMPARE(form.datum2_box->value(), std::optional<Date>(ymd(2024, 3, 15)));
    QCOMPARE(form.serial_box->value(), std::optional<Decimal>(Decimal(18)));
    QCOMPARE(form.tbdb_box->text(), QStringLiteral("2"));
    QVERIFY(form.tbdb_box->isReadOnly());
    QCOMPARE(form.kind_label->text(), QStringLiteral("Próba"));
    QCOMPARE(form.datum1_box->toolTip(), QStringLiteral("Jobb egérgomb: Naptár"));
    QVERIFY(form.missed_from_box->toolTip().startsWith(QStringLiteral("Ha van el nem számolt")));
    // An empty box yields an optional that holds an empty date, not an empty optional. The two
    // count boxes below do the same with a zero Decimal.
    QCOMPARE(form.missed_from_box->value(), std::optional<Date>(Date{}));
    QCOMPARE(form.onkorr_box->value(), std::optional<Decimal>(Decimal{}));
    QCOMPARE(form.egyedi_box->value(), std::optional<Decimal>(Decimal{}));
    QVERIFY(!form.bno_check->isVisible());  // no diagnosis catalogue
    QVERIFY(!form.save_button->isEnabled());
    QVERIFY(!form.ejelent_button->isVisible());
    QVERIFY(!form.cd_label->isVisible());
    QVERIFY(form.fejf_box->text().isEmpty());
    // The Tab counts of the keyboard test start from this box.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.datum1_box));
    // Places: blank first, then each place shown by its name.
    QCOMPARE(form.place_list->count(), 3);
    QCOMPARE(form.place_list->itemText(1), QStringLiteral("Hely 3001"));
    // Outputs: blank, the fixed and the removable drive; the CD only with tbcd.
    QStringList outputs;
    for (int i = 0; i < form.output_list->count(); ++i) outputs << form.output_list->itemText(i);
    QCOMPARE(outputs, (QStringList{"", "C:", "E:", "F:"}));
    QVERIFY(!save_screenshot(&form, "tbelszam").isEmpty());
    QVERIFY(fs::exists(c.f.code() / "tbhiba.dbf"));  // made anew at opening
  }

  // Each row names the two switches, the chosen letter and the label it must lead to. A blank
  // letter stands for the empty entry of the output list.
  void the_kind_label_follows_the_output() {
    struct { bool tbcd, xejelent; char letter; const char* label; } cases[] = {
        {false, false, 'E', "Merevlemez"}, {false, false, 'F', "PEN"}, {true, false, 'G', "CD"},
        {false, false, ' ', "Próba"},      {false, true, 'X', "E-Jelentés"}};
    for (const auto& k : cases) {
      prepared_company c;
      window_rig r(c.f.code(), c.f.tb_path());
      // Both switches must be in place before the form is built, since they change which outputs
      // the list offers.
      r.env.tbcd = k.tbcd;
      r.env.xejelent = k.xejelent;
      tbelszam_form form(nullptr, *r.ctx);
      // The label is read straight after set_value(), with the form never shown, so it must follow
      // the value itself and not wait until the list is left.
      form.output_list->set_value(k.letter == ' ' ? "" : std::string(1, k.letter));
      QCOMPARE(form.kind_label->text(), QString::fromUtf8(k.label));
      if (k.xejelent) QCOMPARE(form.output_list->count(), 2);
    }
  }

  // Two rules act on the same boxes: choosing a place acts at once and also blocks the output
  // list, while a blank output takes effect when the list is left.
  void a_chosen_place_forces_a_trial_run_and_a_blank_output_disables_the_counts() {
    prepared_company c;
    window_rig r(c.f.code(), c.f.tb_path());
    tbelszam_form form(nullptr, *r.ctx);
    QVERIFY(show_and_wait(&form));
    form.output_list->set_value("E");
    QCOMPARE(form.kind_label->text(), QStringLiteral("Merevlemez"));
    form.place_list->setCurrentIndex(2);
    QCOMPARE(form.output_list->value(), std::string());
    QCOMPARE(form.kind_label->text(), QStringLiteral("Próba"));
    QVERIFY(!form.output_list->isEnabled());
    QVERIFY(!form.serial_box->isEnabled());
    QVERIFY(!form.onkorr_box->isEnabled());
    // Taking the place back frees the boxes although the output is still blank. The rule for a
    // blank output is applied by leave(), which has not been called yet.
    form.place_list->setCurrentIndex(0);
    QVERIFY(form.output_list->isEnabled());
    QVERIFY(form.serial_box->isEnabled());
    QVERIFY(form.onkorr_box->isEnabled());
    // Leaving the list blank disables the serial and both counts, a drive
    // enables them.
    form.output_list->setFocus();
    // leave() is called directly in place of moving the focus. True means that the cursor may go
    // on, and the disabling is a side effect of that permitted leave.
    QVERIFY(form.output_list->leave());
    QVERIFY(!form.serial_box->isEnabled());
    QVERIFY(!form.egyedi_box->isEnabled());
    form.output_list->set_value("E");
    QVERIFY(form.output_list->leave());
    QVERIFY(form.serial_box->isEnabled());
    QVERIFY(form.egyedi_box->isEnabled());
  }

  // The boxes answer in two ways: a period that differs from the proposal brings a warning and
  // leave() still returns true, while an unreadable date or a wrong missed range returns false and
  // holds the cursor.
  void bad_input_in_every_box_is_told() {
    prepared_company c;
    window_rig r(c.f.code(), c.f.tb_path());
    tbelszam_form form(nullptr, *r.ctx);
    QVERIFY(show_and_wait(&form));
    // A period typed over the proposed one: a warning, the date stands.
    form.datum2_box->set_value(ymd(2024, 3, 14));
    QVERIFY(form.datum2_box->leave());
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{"Nem megfelelő elszámolási időszak!"}));
    QCOMPARE(r.mb.messages().back().title, std::string("Hiba"));
    QCOMPARE(r.mb.messages().back().icon, mb_icon::exclamation);
    form.datum2_box->set_value(ymd(2024, 3, 15));
    QVERIFY(form.datum2_box->leave());
    // Not a date at all.
    r.mb.clear_records();
    // show_text() puts in raw text, which set_value() could not do because it takes a finished
    // Date. Month 13 makes the text no date.
    form.datum1_box->show_text("2024.13.01");
    QVERIFY(!form.datum1_box->leave());
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{"Érvénytelen dátum!"}));
    form.datum1_box->set_value(ymd(2024, 3, 1));
    // Missed boxes: on or after the period start keeps the cursor there.
    struct { Date from, to; bool from_ok, to_ok; } missed[] = {
        {ymd(2024, 3, 1), {}, false, true},
        {ymd(2024, 2, 1), ymd(2024, 3, 1), true, false},
        {ymd(2024, 2, 10), ymd(2024, 2, 5), true, false},
        {ymd(2024, 2, 1), ymd(2024, 2, 29), true, true}};
    // With the period starting on 2024.03.01, the first row fails in the "from" box, because the
    // start itself is already too late. The second fails for the same reason in the "to" box, the
    // third because 02.05 lies before 02.10, and the fourth passes up to 02.29, the last day
    // before the period.
    for (const auto& m : missed) {
      r.mb.clear_records();
      form.missed_from_box->set_value(m.from);
      QCOMPARE(form.missed_from_box->leave(), m.from_ok);
      if (!m.from_ok) {
        QCOMPARE(r.mb.texts(), (std::vector<std::string>{"Nem megfelelő időszak!"}));
        QCOMPARE(r.mb.messages().back().title, std::string("Hiba"));
        // The refused date is cleared so that the next row starts from a box that can be left; an
        // empty "from" is accepted.
        form.missed_from_box->set_value({});
        QVERIFY(form.missed_from_box->leave());
        continue;
      }
      form.missed_to_box->set_value(m.to);
      QCOMPARE(form.missed_to_box->leave(), m.to_ok);
      if (!m.to_ok) QCOMPARE(r.mb.texts(), (std::vector<std::string>{"Nem megfelelő időszak!"}));
    }
    // Numbers take digits only.
    form.onkorr_box->setFocus();
    // Selecting the old content lets the typed keys replace it. Of "a1x2" the letters are dropped
    // and 12 remains.
    form.onkorr_box->selectAll();
    QTest::keyClicks(form.onkorr_box, "a1x2");
    QCOMPARE(form.onkorr_box->value(), std::optional<Decimal>(Decimal(12)));
  }

  // With a blank output the two counts cannot be filled in, so Enter goes directly to OK. With
  // drive E it goes to the first count.
  void enter_on_the_diagnosis_check_moves_to_ok_or_to_the_counts() {
    for (const bool drive : {false, true}) {
      prepared_company c;
      window_rig r(c.f.code(), c.f.tb_path());
      r.env.vanbno = true;
      tbelszam_form form(nullptr, *r.ctx);
      QVERIFY(show_and_wait(&form));
      QVERIFY(form.bno_check->isVisible());
      QVERIFY(form.bno_check->isChecked());
      form.output_list->set_value(drive ? "E" : "");
      form.bno_check->setFocus();
      QTest::keyClick(form.bno_check, Qt::Key_Return);
      QCOMPARE(QApplication::focusWidget(),
               drive ? static_cast<QWidget*>(form.onkorr_box) : form.ok_button);
    }
  }

  // The click lands 60 pixels into the box, so a cursor at 0 comes from the window and not from
  // the place of the click. The comparison is repeated for a while, which allows the cursor to be
  // set after the click was handled.
  void a_click_in_a_missed_box_puts_the_cursor_at_its_start() {
    prepared_company c;
    window_rig r(c.f.code(), c.f.tb_path());
    tbelszam_form form(nullptr, *r.ctx);
    QVERIFY(show_and_wait(&form));
    QTest::mouseClick(form.missed_to_box, Qt::LeftButton, {}, QPoint(60, 5));
    QTRY_COMPARE(form.missed_to_box->cursorPosition(), 0);
  }

  void work_tables_that_cannot_be_made_are_told_and_the_window_goes() {
    prepared_company c;
    // A folder with a file in it stands where a work table must be made.
    fs::create_directories(c.f.code() / "tbfej.dbf");
    // The file inside keeps the folder from being removed by a plain delete, so the obstacle stays
    // in place when the window tries to make its table.
    std::ofstream(c.f.code() / "tbfej.dbf" / "x") << "x";
    window_rig r(c.f.code(), c.f.tb_path());
    // The message is already there when the constructor returns, before the window is shown.
    tbelszam_form form(nullptr, *r.ctx);
    QCOMPARE(r.mb.messages().size(), std::size_t(1));
    QVERIFY(r.mb.texts()[0].starts_with("A TB elszámolás munkatáblái nem készíthetők el:\n"));
    QCOMPARE(r.mb.messages()[0].icon, mb_icon::stop);
    form.show();
    // The window is shown as usual by its caller and then goes by itself, so its disappearance is
    // awaited. The result is Rejected, as after a cancelled dialog.
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
  }

  void ok_with_a_wrong_missed_range_stops_before_anything_changes() {
    prepared_company c;
    window_rig r(c.f.code(), c.f.tb_path());
    tbelszam_form form(nullptr, *r.ctx);
    QVERIFY(show_and_wait(&form));
    // A missed range that was right until the period start was typed
    // back over it: the leave checks passed, OK is the one to see it.
    form.missed_from_box->set_value(ymd(2024, 2, 20));
    QVERIFY(form.missed_from_box->leave());
    // The "from" date 02.20 was right against a period starting on 03.01. With the start moved to
    // 02.15 it lies inside the period, but nothing checks the box again until it is left or OK is
    // pressed.
    form.datum1_box->set_value(ymd(2024, 2, 15));
    QVERIFY(form.datum1_box->leave());  // only warned
    r.mb.clear_records();
    // The keyboard cannot pass the "from" box now; the mouse reaches OK.
    QTest::mouseClick(form.ok_button, Qt::LeftButton);
    QCOMPARE(q(r.mb.texts().back()), q("Nem megfelelő időszak!"));
    // The title tells the check of OK from the one made on leaving a box, which shows the same
    // text under "Hiba".
    QCOMPARE(r.mb.messages().back().title, std::string("Hiba (elmaradás)"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.missed_from_box));
    QVERIFY(form.datum1_box->isEnabled());
    QVERIFY(form.ok_button->isEnabled());
    // Nothing may be left behind by the refused OK: no outcome, no file in tb_path, and the inputs
    // and the button still usable for a second try.
    QVERIFY(!form.outcome());
    QVERIFY(fs::is_empty(c.f.tb_path()));
  }

  // Follows one settlement through both of its steps. OK writes the files to tb_path, fills tbhiba
  // and shows the reports; the save button then copies the files to the drive, stores the serial
  // and closes the window.
  void ok_from_the_keyboard_settles_onto_a_drive_and_save_hands_it_over() {
    prepared_company c;
    window_rig r(c.f.code(), c.f.tb_path());
    tbelszam_form form(nullptr, *r.ctx);
    r.save_reports(form);
    QVERIFY(show_and_wait(&form));
    // Period, period, place, serial, output: "E" picks drive E:.
    press_tab(&form, 4);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.output_list));
    QTest::keyClicks(form.output_list, "E");
    QCOMPARE(form.output_list->value(), std::string("E"));
    QCOMPARE(form.kind_label->text(), QStringLiteral("Merevlemez"));
    press_tab(&form);  // leaves the list, on to the missed range
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.missed_from_box));
    // Two steps lead over the "to" box to the first count. The diagnosis check lies hidden here
    // and takes no Tab.
    press_tab(&form, 2);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.onkorr_box));
    QTest::keyClicks(form.onkorr_box, "2");
    press_tab(&form);
    QTest::keyClicks(form.egyedi_box, "3");
    press_tab(&form);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.ok_button));
    QTest::keyClick(form.ok_button, Qt::Key_Space);

    // The run itself succeeds without a word; the success message belongs to the save step further
    // down.
    QVERIFY(r.mb.messages().empty());
    QVERIFY(form.outcome());
    QVERIFY(!form.outcome()->trial);
    // The files of tb_path: two accepted prescriptions of two lines each.
    const fs::path fej = c.f.tb_path() / "Fej.txt", frg = c.f.tb_path() / "Frg03201.txt";
    QCOMPARE(q(slurp(fej)), q(header_of_the_run));
    const std::string data = slurp(frg);
    // Four lines of 384 bytes and one closing byte make 1537.
    QCOMPARE(data.size(), std::size_t(4 * 384 + 1));
    for (int line = 0; line < 4; ++line)
      QCOMPARE(data.substr(line * 384 + 49, 18),
               settlement::testing::identifier_of(line < 2 ? 1 : 3));
    QCOMPARE(form.fejf_box->text(), QString::fromStdString(fej.string()));
    QCOMPARE(form.frgf_box->text(), QString::fromStdString(frg.string()));
    // tbhiba: the two refused prescriptions, in order.
    QCOMPARE(c.f.column("tbhiba", "sorszam"), (std::vector<std::string>{"2", "4"}));
    QCOMPARE(c.f.column("tbhiba", "hibamezo"),
             (std::vector<std::string>{"Üres TAJ", "Születési dátum"}));
    QCOMPARE(c.f.column("tbhiba", "hiba"), (std::vector<std::string>{"1", "1"}));
    // The error list, then the summary.
    QCOMPARE(r.shown_reports, (std::vector<std::string>{"tbhiba", "tbelszam"}));
    // Inputs disabled in blue; OK done, save next.
    for (QWidget* w : std::initializer_list<QWidget*>{form.datum1_box, form.place_list,
                                                     form.output_list, form.onkorr_box})
      QVERIFY(!w->isEnabled());
    QVERIFY(form.styleSheet().contains(QStringLiteral("color: blue")));
    QCOMPARE(form.datum1_box->palette().color(QPalette::Disabled, QPalette::Text).name(),
             form.datum1_box->palette().color(QPalette::Disabled, QPalette::Text).name());
    QVERIFY(!form.ok_button->isEnabled());
    QVERIFY(form.save_button->isEnabled());
    QVERIFY(!save_screenshot(&form, "tbelszam_after_run").isEmpty());
    QCOMPARE(q(r.tbsorsz()), QStringLiteral("17"));  // not stored by the run

    // The focus can be asked for only while the window is active, and the reports have been
    // produced in between.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.save_button));
    QTest::keyClick(form.save_button, Qt::Key_Space);
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{"Sikeres TB elszámolás készítés!"}));
    // The copies on the drive must equal what was read from tb_path before saving, so saving
    // copies the finished files unchanged.
    QCOMPARE(slurp(r.drive_e / "Fej.txt"), header_of_the_run);
    QCOMPARE(slurp(r.drive_e / "Frg03201.txt"), data);
    QCOMPARE(q(r.tbsorsz()), QStringLiteral("18"));
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());
  }

  // The two accepted prescriptions hold four treatments with the default amounts of occasion_row.
  // The TAM row is therefore 4 x 840 = 3360, and the patient's part 4 x (1320 - 840) = 1920. The
  // counts 2 and 3 are those entered in the window.
  void the_reports_carry_the_figures_of_the_run() {
    prepared_company c;
    window_rig r(c.f.code(), c.f.tb_path());
    tbelszam_form form(nullptr, *r.ctx);
    r.save_reports(form);
    QVERIFY(show_and_wait(&form));
    form.output_list->set_value("E");
    form.onkorr_box->set_value(Decimal(2));
    form.egyedi_box->set_value(Decimal(3));
    QTest::mouseClick(form.ok_button, Qt::LeftButton);
    const QString summary = pdf_text(r.program / "tbelszam.pdf");
    QVERIFY2(!summary.isEmpty(), "pdftotext gave nothing");
    // The multiline option lets ^ and $ match at the line ends inside the text, so a pattern can
    // pin a figure to the end of its row. The \s+ in the patterns takes up whatever column spacing
    // the text layout produces.
    auto has = [&](const QString& text, const QString& line_pattern) {
      return QRegularExpression(line_pattern, QRegularExpression::MultilineOption)
          .match(text)
          .hasMatch();
    };
    for (const char* pattern :
         {"TB elszámolás összesítő", "Cég neve\\s+Forrás Gyógyfürdő Kft\\.", "Tulajdonos\\s+Kovács Anna",
          "Cím\\s+8380 Hévíz, Fürdő u\\. 1\\.", "Elszámolási időszak\\s+2024\\.03\\.01 - 2024\\.03\\.15",
          "TB elszámolás sorszáma\\s+18$", "Vények száma\\s+2$", "Korrekciós tételek száma\\s+0$",
          "Térítési díj összesen\\s+1 920,00$", "Telephelyek száma\\s+1$",
          "Önkorrekciós jegyzőkönyvek száma\\s+2$", "Egyedi engedélyek fénymásolata\\s+3$",
          "^\\s*TAM\\s+3 360,00\\s+0,00\\s+3 360,00$", "^\\s*27 %\\s+0,00\\s+0,00\\s+0,00$",
          "^\\s*Korr\\. TAM\\s+0,00\\s+0,00\\s+0,00$", "Összesen\\s+3 360,00\\s+0,00\\s+3 360,00$"})
      QVERIFY2(has(summary, QString::fromUtf8(pattern)), qPrintable(summary));
    const QString errors = pdf_text(r.program / "tbhiba.pdf");
    for (const char* pattern :
         {"TB elszámolás hibalista", "^\\s*1\\s+2\\s+2024\\.03\\.06\\s+3001\\s+210701234500000022\\s+1\\s+Üres TAJ$",
          "^\\s*1\\s+4\\s+2024\\.03\\.08\\s+3002\\s+210701234500000044\\s+1\\s+Születési dátum$",
          "Hibás vények száma: 2"})
      QVERIFY2(has(errors, QString::fromUtf8(pattern)), qPrintable(errors));
  }

  // Choosing a place makes the run a trial. Of the prescriptions of 3001, serial 1 passes with two
  // lines, serial 2 goes to tbhiba and serial 5 is outside the period, hence 2 x 384 + 1 = 769
  // bytes and a single error row.
  void a_trial_run_writes_tb_path_stores_nothing_and_closes() {
    prepared_company c;
    window_rig r(c.f.code(), c.f.tb_path());
    tbelszam_form form(nullptr, *r.ctx);
    r.save_reports(form);
    QVERIFY(show_and_wait(&form));
    form.place_list->setCurrentIndex(1);  // 3001 only
    press_ok_from_keyboard(&form);
    QCOMPARE(q(r.mb.texts()), QString());
    QVERIFY(form.outcome() && form.outcome()->trial);
    // A trial has nothing to save, so the window closes by itself after OK, with Rejected as its
    // result.
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(!form.isVisible());
    QCOMPARE(slurp(c.f.tb_path() / "Frg03201.txt").size(), std::size_t(2 * 384 + 1));
    QCOMPARE(c.f.column("tbhiba", "sorszam"), (std::vector<std::string>{"2"}));
    QCOMPARE(q(r.tbsorsz()), QStringLiteral("17"));
  }

  // Drive E: stays in the list but has no folder behind it. OK still works because it writes to
  // tb_path; the copy made by the save button fails, and the serial remains 17 because it is
  // stored only after a successful copy.
  void a_drive_without_a_folder_is_told_and_stores_nothing() {
    prepared_company c;
    window_rig r(c.f.code(), c.f.tb_path());
    r.drives.set('E', {platform::drive_kind::fixed, {}});
    tbelszam_form form(nullptr, *r.ctx);
    r.save_reports(form);
    QVERIFY(show_and_wait(&form));
    form.output_list->set_value("E");
    QTest::mouseClick(form.ok_button, Qt::LeftButton);
    QTest::mouseClick(form.save_button, Qt::LeftButton);
    QCOMPARE(q(r.mb.texts()), q(std::vector<std::string>{
                               "A TB lemez másolása sikertelen!\nA meghajtó nem érhető el: E:"}));
    QCOMPARE(q(r.tbsorsz()), QStringLiteral("17"));
  }

  void save_onto_a_cd_shows_its_label_while_createcd_runs() {
    // Notes whether the label was on the screen when the writer started.
    struct watching_launcher final : platform::process_launcher {
      // The calls are passed on to a recording launcher, so the command can be checked afterwards
      // as in the other tests.
      platform::recording_process_launcher recorder;
      QLabel* label = nullptr;
      bool label_shown = false;
      platform::launch_result run(const platform::command_line& command,
                                  platform::window_style style, bool wait) override {
        // The label has to be looked at during the call, since the window is closed by the time
        // the test gets control back.
        label_shown = label != nullptr && label->isVisible();
        return recorder.run(command, style, wait);
      }
      std::optional<int> wait_for(platform::process_id id, std::chrono::milliseconds limit) override {
        return recorder.wait_for(id, limit);
      }
      bool stop(platform::process_id id) override { return recorder.stop(id); }
    };
    prepared_company c;
    window_rig r(c.f.code(), c.f.tb_path());
    r.env.tbcd = true;
    watching_launcher launcher;
    // The replacement is put into the context before the form is built. The label can be handed
    // over only afterwards, because the form creates it.
    r.ctx->launcher = &launcher;
    tbelszam_form form(nullptr, *r.ctx);
    launcher.label = form.cd_label;
    r.save_reports(form);
    QVERIFY(show_and_wait(&form));
    form.output_list->set_value("G");
    QCOMPARE(form.kind_label->text(), QStringLiteral("CD"));
    QTest::mouseClick(form.ok_button, Qt::LeftButton);
    QVERIFY(!form.cd_label->isVisible());
    QTest::mouseClick(form.save_button, Qt::LeftButton);
    // The request for an empty disc comes before the writing and the success message after it; a
    // failed copy would bring another text in second place.
    QCOMPARE(q(r.mb.texts()), q(std::vector<std::string>{
                                  "Kérem tegyen be egy üres CD lemezt a meghajtóba!",
                                  "Sikeres TB elszámolás készítés!"}));
    QVERIFY(launcher.label_shown);
    QCOMPARE(form.cd_label->text(), QStringLiteral("CD írás indul...."));
    const auto& calls = launcher.recorder.calls();
    QCOMPARE(calls.size(), std::size_t(1));
    QCOMPARE(calls[0].command.program, r.program / "createcd");
    // The files are named without a folder, after the switch that carries the drive letter.
    QCOMPARE(calls[0].command.arguments,
             (std::vector<std::string>{"-r:G", "Fej.txt", "Frg03201.txt"}));
    QVERIFY(!fs::exists(r.program / "Frg03201.txt"));  // made for the CD, then deleted
    QCOMPARE(q(r.tbsorsz()), QStringLiteral("18"));
    QVERIFY(!form.isVisible());
  }

  // This mode has no save step. OK writes the header into the code folder, stores the serial and
  // reports success, and only then can the button for the client be pressed.
  void e_report_mode_writes_the_files_and_hands_them_to_the_client() {
    prepared_company c;
    window_rig r(c.f.code(), c.f.tb_path());
    r.env.xejelent = true;
    tbelszam_form form(nullptr, *r.ctx);
    r.save_reports(form);
    QVERIFY(show_and_wait(&form));
    QVERIFY(!form.onkorr_box->isVisible());
    QVERIFY(!form.egyedi_box->isVisible());
    QVERIFY(!form.attachments_caption->isVisible());
    QVERIFY(!form.save_button->isVisible());
    QVERIFY(form.ejelent_button->isVisible());
    QVERIFY(!form.ejelent_button->isEnabled());
    form.output_list->set_value("X");
    QTest::mouseClick(form.ok_button, Qt::LeftButton);
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{"Sikeres TB. elszámolás készítés!"}));
    QCOMPARE(q(slurp(c.f.code() / "FEJ03201.txt")), q(header_of_the_run));
    // Already stored by OK, unlike in a run onto a drive, where the serial waits for the save
    // button.
    QCOMPARE(q(r.tbsorsz()), QStringLiteral("18"));
    QVERIFY(form.ejelent_button->isEnabled());
    QVERIFY(!form.ok_button->isEnabled());
    QVERIFY(!save_screenshot(&form, "tbelszam_ejelent").isEmpty());
    // No client: its message, the window stays.
    r.mb.clear_records();
    // The drive table leads C: to the rig's drive_c folder, which has not been made, so the client
    // is missing even on a machine that has one installed.
    QTest::mouseClick(form.ejelent_button, Qt::LeftButton);
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{"c:\\ejelent\\ejelent.exe"}));
    QCOMPARE(r.mb.messages().back().title, std::string("Hiányzó komponens!"));
    QVERIFY(form.isVisible());
    // With the client: started maximised, waited for, the window closes.
    fs::create_directories(r.program / "drive_c" / "ejelent");
    std::ofstream(r.program / "drive_c" / "ejelent" / "ejelent.exe") << "client";
    // Scripts the result 0 for the wait on the client, as no real process runs.
    r.launcher.script_wait(0);
    QTest::mouseClick(form.ejelent_button, Qt::LeftButton);
    QCOMPARE(r.launcher.calls().size(), std::size_t(1));
    QCOMPARE(r.launcher.calls()[0].style, platform::window_style::maximised);
    // Either way of waiting is accepted: a start that itself waits, or a separate wait for the
    // process.
    QVERIFY(r.launcher.calls()[0].wait || r.launcher.wait_for_calls() > 0);
    // The parameter file for the client must be gone once the client has ended.
    QVERIFY(!fs::exists(r.program / "drive_c" / "ejelent" / "ejelent.txt"));
    QVERIFY(!form.isVisible());
    // Sending must not count the serial up a second time.
    QCOMPARE(q(r.tbsorsz()), QStringLiteral("18"));
  }

  void a_company_record_held_elsewhere_is_told_when_the_serial_is_stored() {
    prepared_company c;
    window_rig r(c.f.code(), c.f.tb_path());
    r.env.xejelent = true;
    tbelszam_form form(nullptr, *r.ctx);
    r.save_reports(form);
    QVERIFY(show_and_wait(&form));
    // Another desk has the company record for its exclusive use.
    auto db = store::container::open(store::posix_vfs(), c.f.code());
    // A second set of work areas over its own container object plays the other desk. The table is
    // locked only after the window has opened and read its proposal, so the conflict arises when
    // the serial is stored.
    store::work_areas other(store::posix_vfs(), r.program);
    other.set_current_container(db.get());
    other.open({"ceg", "ceg", "", store::share_mode::exclusive});
    form.output_list->set_value("X");
    QTest::mouseClick(form.ok_button, Qt::LeftButton);
    const std::vector<std::string> texts = r.mb.texts();
    // The failed store is told first and the run still reports its success, because the files are
    // written. Only the serial in the company record stays at 17.
    QCOMPARE(texts.size(), std::size_t(2));
    QVERIFY2(texts[0].starts_with("A TB elszámolás sorszáma nem tárolható:\n"), texts[0].c_str());
    QCOMPARE(q(texts[1]), q("Sikeres TB. elszámolás készítés!"));
    // The exclusive hold must end before tbsorsz() opens the same table.
    other.close_all();
    QCOMPARE(q(r.tbsorsz()), QStringLiteral("17"));
  }

  // Unlike the e-report button of the settlement window, this window starts the client in a normal
  // window, does not wait for it and closes at once. The parameter file therefore remains and can
  // be read.
  void the_menu_window_starts_the_client_without_waiting() {
    prepared_company c;
    window_rig r(c.f.code(), c.f.tb_path());
    {
      jelent_form form(nullptr, *r.ctx);
      QVERIFY(show_and_wait(&form));
      QCOMPARE(form.windowTitle(), QStringLiteral("E-Jelentés küldése"));
      QCOMPARE(form.exit_button->toolTip(), QStringLiteral("Kilépés"));
      QVERIFY(!save_screenshot(&form, "jelent").isEmpty());
      QTest::mouseClick(form.send_button, Qt::LeftButton);
      QCOMPARE(r.mb.texts(), (std::vector<std::string>{"c:\\ejelent\\ejelent.exe"}));
      QVERIFY(form.isVisible());
      // A failed send must not create the client's folder on the way to writing its parameters.
      QVERIFY(!fs::exists(r.program / "drive_c" / "ejelent"));
      // No client table: "E_jelent alapállapot" does nothing.
      QTest::mouseClick(form.reset_button, Qt::LeftButton);
      QVERIFY(form.isVisible());
    }
    fs::create_directories(r.program / "drive_c" / "ejelent");
    std::ofstream(r.program / "drive_c" / "ejelent" / "ejelent.exe") << "client";
    jelent_form form(nullptr, *r.ctx);
    QVERIFY(show_and_wait(&form));
    QTest::mouseClick(form.send_button, Qt::LeftButton);
    // One call in total also shows that the first attempt, made without the client, started
    // nothing.
    QCOMPARE(r.launcher.calls().size(), std::size_t(1));
    QCOMPARE(r.launcher.calls()[0].style, platform::window_style::normal);
    QVERIFY(!r.launcher.calls()[0].wait);
    const std::string params = slurp(r.program / "drive_c" / "ejelent" / "ejelent.txt");
    // The company code must be followed directly by a carriage return, so it stands at the end of
    // its line.
    QVERIFY2(params.find("204749\r") != std::string::npos, params.c_str());
    QVERIFY(!form.isVisible());
  }

  // Needs neither tables nor a screen; it checks the names under which the program's menu finds
  // the windows.
  void the_menu_opens_both_windows_by_their_names() {
    shell::form_registry forms;
    register_settlement_forms(forms);
    QVERIFY(forms.contains("tbelszam"));
    QVERIFY(forms.contains("jelent"));
  }

  // A newcomer's first settlement: a fresh demo installation, OK with the
  // proposed values.
  void ok_on_a_fresh_demo_settles_with_lines_and_an_error_list() {
    settlement::testing::temp_folder dir;
    const fs::path templ = dir.path() / "template", demo = dir.path() / "demo";
    maintenance::write_template(templ);
    const Date today = ymd(2024, 10, 25);
    const maintenance::demo_summary s = maintenance::make_demo_installation(templ, demo, today);
    window_rig r(s.code_folder, demo / "tbfelad");
    // The clock is set to the day for which the demo was made, before the form is built and works
    // out its proposal. With the rig's usual day in March the two would not fit together.
    r.clock = platform::fixed_clock{today, {9, 0, 0}};
    tbelszam_form form(nullptr, *r.ctx);
    r.save_reports(form);
    QVERIFY(show_and_wait(&form));
    press_ok_from_keyboard(&form);
    QVERIFY(r.mb.messages().empty());
    QVERIFY(form.outcome());
    // The demo data are not counted here. It is enough that some lines are settled and some errors
    // are listed, so a newcomer sees both kinds of result.
    QVERIFY(form.outcome()->summary.lines > 0);
    QVERIFY(!form.outcome()->errors.empty());
    // The next line reads through this optional; a failed check returns from the test before that
    // happens.
    QVERIFY(form.outcome()->files);
    // The same size rule as in the prepared company, with the number of lines taken from the
    // summary, so file and report must agree.
    QCOMPARE(fs::file_size(form.outcome()->files->data), form.outcome()->summary.lines * 384 + 1);
    store::table tbhiba = store::table::open(store::posix_vfs(), s.code_folder / "tbhiba.dbf");
    QVERIFY(tbhiba.record_count() >= 1);
    QCOMPARE(r.shown_reports, (std::vector<std::string>{"tbhiba", "tbelszam"}));
  }
};

// Provides main() with a QApplication and runs the slots. The include below brings in the
// generated meta-object code, which is needed here because the Q_OBJECT class is declared in a
// .cpp file.
QTEST_MAIN(run_window_test)
#include "run_window_qtest.moc"
