// The documentation viewer: the manual of the current folder at the start,
// an empty box doing nothing, Tallóz filling (or emptying) the box, the
// chosen document handed to the opener, and the missing reader's message.
#include <QtTest>
#include <filesystem>

#include "maintenance/docs/pad_form.h"
#include "platform/recording_document_opener.h"
#include "platform/scripted_file_open_dialog.h"
#include "shell/shell_test_support.h"

namespace balnex::maintenance::docs {

namespace fs = std::filesystem;

// Every slot builds its own setup and drives the form through its real widgets, while the doubles
// record what would have reached the desktop. Nothing carries over between slots.
class docs_pad_qtest : public QObject {
  Q_OBJECT

  struct setup {
    shell::testing::test_context tc;
    platform::recording_document_opener opener;
    platform::scripted_file_open_dialog dialog;
    // Last on purpose: the form is given the three members above, so they must exist before it and
    // are destroyed after it.
    pad_form form{nullptr, tc.ctx, opener, dialog};
  };

 private slots:
  void the_box_starts_with_the_manual_of_the_current_folder() {
    setup s;
    QVERIFY(shell::testing::show_and_wait(&s.form));
    QCOMPARE(s.form.name_box->value(), (fs::current_path() / "kezikonyv.pdf").string());
    shell::testing::save_screenshot(&s.form, QStringLiteral("pad"));
  }

  void an_empty_box_does_nothing() {
    setup s;
    QVERIFY(shell::testing::show_and_wait(&s.form));
    // The box has to be emptied first, as it starts with the manual's path.
    s.form.name_box->set_value("");
    QTest::mouseClick(s.form.show_button, Qt::LeftButton);
    QVERIFY(s.opener.requests().empty());
    QVERIFY(s.tc.mb.texts().empty());
    QVERIFY(s.form.isVisible());
  }

  void a_chosen_pdf_is_opened_and_the_window_stays() {
    setup s;
    QVERIFY(shell::testing::show_and_wait(&s.form));
    const fs::path chosen = "/tmp/nincs-ilyen-mappa/leírás.pdf";  // missing: handed over all the same
    // Answers are queued before the click, because the dialog is asked while the click is handled.
    s.dialog.add_answer(chosen);
    QTest::mouseClick(s.form.browse_button, Qt::LeftButton);
    // at(0) throws if the dialog was never asked, instead of reading past the end.
    const auto& asked = s.dialog.requests().at(0);
    QCOMPARE(asked.title, std::string("Dokumentum kiválasztása"));
    QCOMPARE(asked.open_button, std::string("Kiválaszt"));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(asked.patterns, (std::vector<std::string>{"*.doc", "*.pdf"}));
    QCOMPARE(s.form.name_box->value(), chosen.string());

    QTest::mouseClick(s.form.show_button, Qt::LeftButton);
    QCOMPARE(s.opener.requests().size(), std::size_t(1));
    const auto& request = s.opener.requests()[0];
    QCOMPARE(request.file, chosen);
    QVERIFY(request.working_folder.empty());
    QCOMPARE(request.operation, std::string("open"));
    QVERIFY(request.style == platform::window_style::normal);
    QVERIFY(s.tc.mb.texts().empty());
    QVERIFY(s.form.isVisible());
  }

  void a_cancelled_dialog_empties_the_box() {
    setup s;
    // nullopt stands for a cancelled dialog. The box held the manual's path until then, so it is
    // cleared, not left alone.
    s.dialog.add_answer(std::nullopt);
    QTest::mouseClick(s.form.browse_button, Qt::LeftButton);
    QCOMPARE(s.form.name_box->value(), std::string());
  }

  void an_opener_that_cannot_start_tells_of_the_missing_reader_and_closes() {
    setup s;
    QVERIFY(shell::testing::show_and_wait(&s.form));
    // Set before the click; the box still holds the manual's path, so the opener really is called.
    s.opener.answer = platform::open_no_association;
    QTest::mouseClick(s.form.show_button, Qt::LeftButton);
    QCOMPARE(s.tc.mb.texts().size(), std::size_t(1));
    QCOMPARE(s.tc.mb.texts()[0], std::string(missing_reader_text));
    QVERIFY(s.tc.mb.messages()[0].icon == mb_icon::exclamation);
    QVERIFY(s.tc.mb.messages()[0].title.empty());
    // Waits with the event loop running, since the window need not be gone the moment the click
    // returns.
    QTRY_VERIFY(!s.form.isVisible());
  }
};

}  // namespace balnex::maintenance::docs

// Supplies main with an application object for the widgets. The moc output is included after it
// because a Q_OBJECT class in a .cpp has no header to generate it from.
QTEST_MAIN(balnex::maintenance::docs::docs_pad_qtest)
#include "docs_pad_qtest.moc"
