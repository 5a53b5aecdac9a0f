// The print preview offscreen: it opens on the report's pages, can be
// photographed, saves a PDF, and tells the user when it cannot.
#include <QAction>
#include <QDir>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "routines/scripted_message_box.h"
#include "sample_report.h"
#include "shell/report/report_preview.h"

using namespace balnex;

// Takes one report_preview from opening to closing in a single slot. A scripted_message_box
// records what the user would be told, so an error can be checked without anyone clicking it away.
class report_preview_qtest : public QObject {
  Q_OBJECT

 private slots:
  void preview_shows_the_pages_and_saves_pdf() {
    auto layout = test::sample_layout();
    auto rows = test::sample_rows();
    scripted_message_box messages;
    report_preview preview(nullptr, layout, rows, messages);
    QPrintPreviewDialog& dialog = preview.dialog();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(),
             QString::fromUtf8("Nyomtatási kép - Vényforgalom szolgáltatásonként"));
    auto* pages = dialog.findChild<QPrintPreviewWidget*>();
    QVERIFY(pages);
    // The preview may lay out its pages only after the window has appeared, so the count is polled
    // and not read once.
    QTRY_VERIFY(pages->pageCount() >= 3);
    QVERIFY(dialog.findChild<QAction*>("report_save_pdf"));

    QDir().mkpath(BALNEX_SCREENSHOTS);
    QVERIFY(dialog.grab().save(BALNEX_SCREENSHOTS "/report_preview.png"));

    QTemporaryDir folder;
    const QString good = folder.filePath("mentett.pdf");
    QVERIFY(preview.save_pdf(good.toStdString()));
    QVERIFY(QFileInfo(good).size() > 0);
    // A successful save says nothing. The list has to be empty here, so that the one message
    // counted below belongs to the failed save.
    QVERIFY(messages.messages().empty());

    const QString bad = folder.filePath("nincs/mentett.pdf");
    // The folder "nincs" does not exist. The failure comes back as false plus a message naming the
    // full path, not as an exception.
    QVERIFY(!preview.save_pdf(bad.toStdString()));
    QCOMPARE(messages.messages().size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(messages.messages()[0].text),
             QString::fromUtf8("A PDF fájl nem írható:\n") + bad);
    QCOMPARE(messages.messages()[0].icon, mb_icon::stop);

    dialog.close();
    QVERIFY(!dialog.isVisible());
  }
};

QTEST_MAIN(report_preview_qtest)
#include "report_preview_qtest.moc"
