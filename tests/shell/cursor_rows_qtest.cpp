// A grid over a table cursor: the rows shown around the current record,
// the moves that scroll them, deleted records never shown, cells in their
// screen form, and what a key and a paint cost: the same on a small and on
// a big table.
#include <QTableView>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <memory>

#include "shell/cursor_grid.h"
#include "shell/cursor_rows.h"
#include "store/cursor/cursor.h"
#include "store/file/memory_vfs.h"
#include "store/index/tagged_table.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"

using namespace balnex;

namespace {

// A grid cursor that counts what the grid asks of the real one: each move
// or record read is one, a skip of n records n.
class counting_cursor final : public shell::grid_cursor {
 public:
  explicit counting_cursor(store::cursor& c) : real_(c) {}
  // Calls that read state alone, such as bof, eof and recno, pass through uncounted, as do table,
  // order and set_order. The sum therefore covers the moves, the record reads and the two position
  // calls.
  long count = 0;

  store::tagged_table& table() override { return real_.table(); }
  const std::string& order() override { return real_.order(); }
  void set_order(std::string_view tag) override { real_.set_order(tag); }
  bool bof() override { return real_.bof(); }
  bool eof() override { return real_.eof(); }
  std::uint32_t recno() override { return real_.recno(); }
  bool go_to(std::uint32_t recno) override { return ++count, real_.go_to(recno); }
  // The comma operator adds the cost first and then returns the real cursor's answer. The distance
  // is billed without its sign, so skip(-5) adds 5 and one long jump counts as much as the single
  // steps it replaces.
  bool skip(std::int64_t n) override { return count += n < 0 ? -n : n, real_.skip(n); }
  bool go_top() override { return ++count, real_.go_top(); }
  bool go_bottom() override { return ++count, real_.go_bottom(); }
  store::record_view record() override { return ++count, real_.record(); }
  double position() override { return ++count, real_.position(); }
  bool go_near(double fraction) override { return ++count, real_.go_near(fraction); }

 private:
  shell::table_cursor real_;
};

// The number is padded to five digits so that text order and number order agree: place n is the
// n-th in the forgnev order, counted from 0. That holds up to 99999; the biggest table here ends
// at "Hely 29999", which fits buf with its closing zero.
std::string place_name(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "Hely %05d", i);
  return buf;
}

// Places "Hely 00000" on, appended out of name order.
struct places {
  // The table's files live in fs, so fs is declared first: it is built before the table and
  // destroyed after it.
  store::memory_vfs fs;
  store::tagged_table table;
  explicit places(int rows)
      : table(store::create_table(fs, "/d/forghely.dbf", store::table_definition("forghely"))) {
    table.set_auto_flush(false);
    for (int i = 0; i < rows; ++i) {
      const auto recno = table.append_blank();
      // 7919 is prime and divides none of the row counts used, so i * 7919 % rows gives each
      // number from 0 to rows - 1 exactly once, in a scattered order. With 300 rows the first
      // records get 0, 119, 238 and 57. A row count divisible by 7919 would repeat names, and the
      // tests that find a place by its number would break.
      const int n = static_cast<int>(static_cast<long>(i) * 7919 % rows);
      // Codes run from 3000 to 3999 and repeat once a table has more than 1000 places, so the name
      // is what tells two records apart.
      table.replace_text(recno, "forghely", std::to_string(3000 + n % 1000));
      table.replace_text(recno, "forgnev", place_name(n));
    }
  }
};

const std::vector<shell::grid_column> place_columns = {{"Kód", "forghely", 4},
                                                       {"Név", "forgnev", 40}};

// Costs are counted in cursor calls and not in time, so two runs can be compared for exact
// equality.
struct grid_costs {
  long worst_key = 0;  // the dearest of the keys pressed
  long paint = 0;
};

// What the keys and a paint of a shown grid cost over a table of `rows`
// places, from the middle of the name order: Down and Up across the edges
// of the rows shown, the page keys, and the first and last record.
grid_costs costs_on(int rows) {
  places p(rows);
  store::cursor pointer(p.table);
  store::cursor walker(p.table);
  pointer.set_order("forgnev");
  pointer.go_top();
  // Starts far from both ends, on place 150 of 300, so that the single steps below scroll through
  // the table without being stopped at its first or last record.
  pointer.skip(rows / 2);
  // Both cursors are wrapped, because work moved from the pointer to the walker would otherwise
  // vanish from the count.
  counting_cursor counted_pointer(pointer), counted_walker(walker);
  // The grid is declared after the cursors and so is destroyed before them; its rows work through
  // these very objects until then.
  shell::cursor_grid grid(
      std::make_unique<shell::cursor_rows>(counted_pointer, counted_walker, place_columns));
  grid.resize(420, 300);
  grid.show();
  // A window that does not appear gives zero costs, and the test's check that worst_key is above
  // zero turns that into a failure.
  if (!QTest::qWaitForWindowExposed(&grid)) return {};
  QApplication::processEvents();
  // Adds up both counters and clears them, so each call gives the cost since the call before it.
  const auto spent = [&] {
    const long n = counted_pointer.count + counted_walker.count;
    counted_pointer.count = counted_walker.count = 0;
    return n;
  };
  // Throws away what filling and first showing the grid cost, so that the first key is not billed
  // for it.
  spent();
  grid_costs costs;
  // The events are processed before the count is read, so work the key puts off, such as a
  // repaint, is billed to that key as well.
  const auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(grid.view(), key, mods);
    QApplication::processEvents();
    costs.worst_key = std::max(costs.worst_key, spent());
  };
  grid.setFocus();
  const int page = grid.rows().capacity();
  // Even from the top row, page - 1 steps reach the bottom row, so at least three of these scroll.
  // The Up keys then cross the whole view and scroll past its top edge: with a page of 10, 12
  // steps down and 24 up end 12 places above the start.
  for (int i = 0; i < page + 2; ++i) press(Qt::Key_Down);
  for (int i = 0; i < 2 * page + 4; ++i) press(Qt::Key_Up);
  press(Qt::Key_PageDown);
  press(Qt::Key_PageUp);
  press(Qt::Key_End, Qt::ControlModifier);
  press(Qt::Key_Home, Qt::ControlModifier);
  // repaint() paints at once instead of queueing a paint event. The last press has already cleared
  // the counters, so what is read next belongs to this paint alone.
  grid.view()->viewport()->repaint();
  costs.paint = spent();
  return costs;
}

}  // namespace

class cursor_rows_test : public QObject {
  Q_OBJECT

 private slots:
  void rows_follow_the_order_and_hide_deleted() {
    store::memory_vfs fs;
    store::tagged_table table =
        store::create_table(fs, "/d/forghely.dbf", store::table_definition("forghely"));
    // By name the order is Ábrahám, Csárda, Zsálya, so deleting record 3 takes out the middle one
    // and leaves records 2 and 1 as rows 0 and 1. Sorting by plain byte values would put Á after Z
    // and swap the two.
    const char* names[][2] = {{"3002", "Zsálya"}, {"3000", "Ábrahám"}, {"3001", "Csárda"}};
    for (auto& n : names) {
      const auto recno = table.append_blank();
      table.replace_text(recno, "forghely", n[0]);
      table.replace_text(recno, "forgnev", n[1]);
    }
    table.delete_record(3);  // 3001

    store::cursor pointer(table);
    pointer.set_order("forgnev");
    pointer.go_top();
    bool editing = false;
    // The guard holds editing by reference and is asked again at later moves, so changing the
    // variable is enough to lock and free the pointer.
    auto owned = std::make_unique<shell::cursor_rows>(pointer, place_columns,
                                                      [&] { return !editing; });
    shell::cursor_rows& rows = *owned;
    rows.set_capacity(10);
    QCOMPARE(rows.row_count(), 2);
    QCOMPARE(QString::fromStdString(rows.cell_text(0, 1)), QString::fromUtf8("Ábrahám"));
    QCOMPARE(QString::fromStdString(rows.cell_text(1, 0)), QString("3002"));
    QCOMPARE(rows.current_row(), 0);

    // Row and record numbers differ on purpose: the second row is Zsálya, which was appended first
    // and so is record 1.
    QVERIFY(rows.choose_row(1));
    QCOMPARE(pointer.recno(), 1u);
    editing = true;
    QVERIFY(!rows.choose_row(0));
    QVERIFY(!rows.move(-1));
    QCOMPARE(pointer.recno(), 1u);  // a record being edited keeps the pointer

    // The grid is built while the pointer stands on the second row, and has to take its current
    // row from there instead of starting at row 0. Moving the unique_ptr hands over the same rows
    // object, with its state.
    shell::cursor_grid grid(std::move(owned));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.model()->rowCount(), 2);
    QCOMPARE(grid.view()->currentIndex().row(), 1);
  }

  // The rows shown and the current row after each move, on 40 places
  // with 5 rows shown.
  void moves_scroll_the_rows_around_the_current_record() {
    // Places are numbered 0 to 39, so with 5 rows shown the last full view starts at 35. That is
    // the top row expected in each step that ends at the last record.
    places p(40);
    store::cursor pointer(p.table);
    pointer.set_order("forgnev");
    pointer.go_top();
    bool browsing = true;
    shell::cursor_rows rows(pointer, place_columns, [&] { return browsing; });
    rows.set_capacity(5);
    struct step {
      const char* what;
      std::function<bool()> act;
      bool moved;
      int first_shown;  // number of the place on the top row
      int current_row;
      int current;  // number of the place the pointer is on; -1 eof
    };
    // Makes a step that moves the pointer behind the rows' back, which is why reload() has to
    // follow before they are looked at. n is captured by value because the step runs after seek
    // has returned. A negative n looks for "Z", which sorts after each "Hely" name, and so leaves
    // the pointer at eof. The step reports true whatever the search found.
    const auto seek = [&](int n) {
      return [&pointer, &rows, n] {
        n < 0 ? pointer.seek_at_or_after("Z") : pointer.seek(place_name(n));
        rows.reload();
        return true;
      };
    };
    // Each step starts where the one before it ended, so the steps can't be reordered or run
    // alone. A single step past an edge scrolls by one, while a whole page shifts the view: from
    // top row 0 with place 2 current, move(5) gives top row 5 and place 7, still on row 2. A
    // search inside the view moves just the current row; one outside it keeps the row and changes
    // the records around it.
    const std::vector<step> steps = {
        {"down inside", [&] { return rows.move(1); }, true, 0, 1, 1},
        {"down to the bottom row", [&] { return rows.move(3); }, true, 0, 4, 4},
        {"down past it scrolls one", [&] { return rows.move(1); }, true, 1, 4, 5},
        {"up inside", [&] { return rows.move(-4); }, true, 1, 0, 1},
        {"up past the top row", [&] { return rows.move(-1); }, true, 0, 0, 0},
        {"up at the first record", [&] { return rows.move(-1); }, false, 0, 0, 0},
        {"a page keeps the row", [&] { rows.move(2); return rows.move(5); }, true, 5, 2, 7},
        {"to the last", [&] { return rows.to_last(); }, true, 35, 4, 39},
        {"down at the last record", [&] { return rows.move(1); }, false, 35, 4, 39},
        {"a search past the end", seek(-1), true, 35, -1, -1},
        {"up from the end", [&] { return rows.move(-1); }, true, 35, 4, 39},
        {"to the first", [&] { return rows.to_first(); }, true, 0, 0, 0},
        {"a search elsewhere keeps the row", seek(20), true, 20, 0, 20},
        {"a search onto a shown row", seek(23), true, 20, 3, 23},
        {"a click", [&] { return rows.choose_row(1); }, true, 20, 1, 21},
        {"near the end of the scroll bar", [&] { return rows.go_to_position(1.0); }, true, 35, 4,
         39},
        {"no move while editing", [&] { browsing = false; return rows.move(-1); }, false, 35, 4, 39},
    };
    for (const step& s : steps) {
      const bool moved = s.act();
      const QByteArray what(s.what);
      QVERIFY2(moved == s.moved, what);
      // The view stays full even with the pointer at eof, where current_row() is -1 and the last
      // five places are still shown.
      QVERIFY2(rows.row_count() == 5, what);
      QVERIFY2(rows.cell_text(0, 1) == place_name(s.first_shown), what + " " + rows.cell_text(0, 1).c_str());
      QVERIFY2(rows.current_row() == s.current_row, what);
      if (s.current < 0) {
        QVERIFY2(pointer.eof(), what);
      } else {
        QVERIFY2(!pointer.bof() && !pointer.eof(), what);
        QVERIFY2(pointer.text("forgnev") == place_name(s.current), what);
        // Ties the two sides together: the row named as current must show the very record the
        // pointer is on.
        QVERIFY2(rows.cell_text(s.current_row, 1) == place_name(s.current), what);
      }
    }
    // The last step left the guard refusing moves.
    browsing = true;
    // A deleted record leaves the rows at the next refresh.
    p.table.delete_record(pointer.recno());
    // The refused move left the pointer on place 39, which has just been deleted. The bottom is
    // now place 38, so the five rows run from 34 to 38.
    pointer.go_bottom();
    rows.reload();
    QCOMPARE(rows.cell_text(4, 1), place_name(38));
    QCOMPARE(rows.cell_text(0, 1), place_name(34));
    QVERIFY(rows.position() > 0.9);
  }

  void a_key_and_a_paint_cost_the_same_on_a_small_and_a_big_table() {
    const grid_costs small = costs_on(300);
    const grid_costs big = costs_on(30'000);
    qInfo("dearest key: %ld and %ld cursor calls, paint: %ld and %ld", small.worst_key,
          big.worst_key, small.paint, big.paint);
    QVERIFY(small.worst_key > 0);  // the keys moved the pointer
    // The big table has a hundred times the rows, so a key whose number of cursor calls grew with
    // the table would break this equality.
    QCOMPARE(big.worst_key, small.worst_key);
    // A paint has to be served from text the rows already hold, without a single counted call to
    // either cursor.
    QCOMPARE(big.paint, 0L);
    QCOMPARE(small.paint, 0L);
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
    // No capacity has been set here, yet the one record is already there after construction.
    QCOMPARE(rows.row_count(), 1);
    QCOMPARE(QString::fromStdString(rows.cell_text(0, 0)), QString::fromUtf8("12 345,00"));
    QVERIFY(rows.column_right_aligned(0));
    QCOMPARE(QString::fromStdString(rows.cell_text(0, 1)), QString("2024.10.25"));
    // An unknown field name is refused in the constructor, so a misspelt column shows up when the
    // rows are built and not at the first paint.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             shell::cursor_rows(pointer, {{"?", "nosuch"}}));
  }
};

QTEST_MAIN(cursor_rows_test)
#include "cursor_rows_qtest.moc"
