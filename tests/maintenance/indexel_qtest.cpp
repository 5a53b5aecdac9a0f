// The reindexing window: the question when it opens, No leaving every
// index file as it was, Yes listing every tag with its record count and
// closing after the message.
#include <QTest>

#include "maintenance/windows/indexel_form.h"
#include "shell/shell_test_support.h"
#include "window_rig.h"

using namespace balnex;
using namespace balnex::maintenance;
using namespace balnex::maintenance::testing;

class indexel_test : public QObject {
  Q_OBJECT

  static std::map<std::string, std::string> index_files(const fs::path& program) {
    std::map<std::string, std::string> out;
    for (const auto& [name, digest] : folder_contents(program))
      if (fs::path(name).extension() == ".cdx") out[name] = digest;
    return out;
  }

 private slots:
  void no_leaves_every_index_file_untouched() {
    window_rig r;
    r.s.checkpoint();
    const auto before = index_files(r.inst.program());
    r.mb.add_answer(mb_answer::no);
    indexel_form form(nullptr, r.ctx);
    // It asks as soon as it is shown, and closes by itself.
    form.show();
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(r.mb.texts(), std::vector<std::string>{"Indulhat az indexelés ?"});
    QCOMPARE(r.mb.messages()[0].default_button, 2);
    QCOMPARE(form.rows().row_count(), 0);
    QVERIFY(index_files(r.inst.program()) == before);
  }

  void yes_lists_every_tag_with_its_records_and_closes() {
    window_rig r;
    r.mb.add_answer(mb_answer::yes);
    indexel_form form(nullptr, r.ctx);
    // It asks as soon as it is shown, and closes by itself.
    form.show();
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{"Indulhat az indexelés ?",
                                                     "Állományok indexelése elkészült !"}));
    QCOMPARE(form.rows().row_count(), 16);
    QCOMPARE(form.rows().column_head(0), std::string("Állománynév"));
    QCOMPARE(form.rows().cell_text(2, 0), std::string("forg"));
    QCOMPARE(form.rows().cell_text(2, 1), std::string("sorszam"));
    std::size_t forg_records = 0;
    r.s.with_table("forg", [&](store::cursor& c) { forg_records = c.count_with_deleted(); });
    QCOMPARE(form.rows().cell_text(2, 2), std::to_string(forg_records));
    QCOMPARE(form.rows().cell_text(15, 0), std::string("oep"));
    QVERIFY(!balnex::testing::save_picture(form.last_shown(), QStringLiteral("indexel")).isEmpty());
  }
};

QTEST_MAIN(indexel_test)
#include "indexel_qtest.moc"
