// A grid over a table cursor: deleted records never show, cells follow the
// field types, and moving in the grid moves the form's record pointer.
#include <QtTest>

#include <filesystem>

#include "shell/cursor_rows.h"
#include "shell/grid_view.h"
#include "store/cursor/cursor.h"
#include "store/file/memory_vfs.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"
#include "store/index/tagged_table.h"

using namespace balnex;

class cursor_rows_test : public QObject {
  Q_OBJECT

 private slots:
  void rows_follow_the_order_and_hide_deleted() {
    store::memory_vfs fs;
    store::tagged_table table =
        store::create_table(fs, "/d/forghely.dbf", store::table_definition("forghely"));
    const char* places[][2] = {{"3002", "Zsálya"}, {"3000", "Ábrahám"}, {"3001", "Csárda"}};
    for (auto& p : places) {
      const auto recno = table.append_blank();
      table.replace_text(recno, "forghely", p[0]);
      table.replace_text(recno, "forgnev", p[1]);
    }
    table.delete_record(3);  // 3001

    store::cursor pointer(table);
    pointer.set_order("forgnev");
    pointer.go_top();
    bool editing = false;
    shell::cursor_rows rows(pointer, {{"Kód", "forghely", 4}, {"Név", "forgnev", 40}},
                            [&] { return !editing; });

    QCOMPARE(rows.row_count(), 2);
    QCOMPARE(QString::fromStdString(rows.cell_text(0, 1)), QString::fromUtf8("Ábrahám"));
    QCOMPARE(QString::fromStdString(rows.cell_text(1, 0)), QString("3002"));
    QCOMPARE(rows.current_row(), 0);

    rows.set_current_row(1);
    QCOMPARE(pointer.recno(), 1u);
    editing = true;
    rows.set_current_row(0);
    QCOMPARE(pointer.recno(), 1u);  // a record being edited keeps the pointer

    shell::grid_view grid(rows);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
  }

  void numbers_and_dates_are_shown_in_screen_form() {
    store::memory_vfs fs;
    store::tagged_table table =
        store::create_table(fs, "/d/forgdat.dbf", store::table_definition("forgdat"));
    const auto recno = table.append_blank();
    table.replace_number(recno, table.field_index("far"), Decimal::from_integer(12345));
    table.replace_date(recno, table.field_index("kdat"), *Date::from_ymd(2024, 10, 25));
    store::cursor pointer(table);
    pointer.go_top();
    shell::cursor_rows rows(pointer, {{"Ár", "far"}, {"Dátum", "kdat"}, {"Dátum", "cikk"}});
    QCOMPARE(rows.row_count(), 1);
    QCOMPARE(QString::fromStdString(rows.cell_text(0, 0)), QString::fromUtf8("12 345,00"));
    QVERIFY(rows.column_right_aligned(0));
    QCOMPARE(QString::fromStdString(rows.cell_text(0, 1)), QString("2024.10.25"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             shell::cursor_rows(pointer, {{"?", "nosuch"}}));
  }
};

QTEST_MAIN(cursor_rows_test)
#include "cursor_rows_qtest.moc"
