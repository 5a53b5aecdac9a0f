// cursor_grid: a read-only grid over a table, the rows of cursor_rows
// beside a scroll bar.
//
// The grid shows as many rows as fit, around the current record of the
// form's pointer, and costs the same per key and per paint on a thousand
// rows and on a million: keys and the scroll bar move the pointer by
// skipping from its record, a paint reads nothing from the table, and the
// scroll bar's place is an estimate from the key. Up and Down move one
// row, Page Up and Page Down a page, Ctrl+Home and Ctrl+End to the first
// and the last record, the wheel three rows; a left click makes a row's
// record current. Left and Right change the current column. Only these
// move the pointer: the grid taking the focus never does. Enter and a
// double click report the current row with the column they were on.
// refresh() reads the rows again after the pointer moved or the table
// changed elsewhere (the controller's refresh does it).
#pragma once

#include <QFrame>
#include <functional>
#include <memory>
#include <vector>

#include "shell/cursor_rows.h"

class QAbstractItemModel;
class QScrollBar;
class QTableView;

namespace balnex::shell {

template <class Rows>
class grid_model;
class cursor_rows_view;

class cursor_grid : public QFrame {
  Q_OBJECT

 public:
  // The grid owns its rows, so that they live as long as the table view
  // that reads them (a form's members die before its child widgets).
  explicit cursor_grid(std::unique_ptr<cursor_rows> rows, QWidget* parent = nullptr);
  // Rows over the form's pointer (see cursor_rows).
  cursor_grid(store::cursor& pointer, std::vector<grid_column> columns,
              std::function<bool()> may_move = {}, QWidget* parent = nullptr);
  ~cursor_grid() override;

  void refresh();
  cursor_rows& rows() { return *rows_; }
  QTableView* view() const;
  QAbstractItemModel* model() const;
  QScrollBar* scroll_bar() const { return bar_; }
  int current_column() const { return column_; }
  void set_current_column(int column);

 signals:
  // The grid moved the pointer to another record.
  void current_row_changed();
  // Enter (by_double_click false) or a double click on the current row.
  void row_activated(int column, bool by_double_click);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class cursor_rows_view;

  // A navigation key; false for the keys the table view handles itself.
  bool navigate(const QKeyEvent* event);
  void click(int row, int column);
  void double_click(int column);
  void wheel(int rows);
  void scroll_action(int action);
  // After a move: the rows, the current row and the scroll bar shown.
  void moved(bool pointer_moved);
  void show_rows();
  void show_current();
  void show_position();
  void fit_capacity();
  void column_moved();

  std::unique_ptr<cursor_rows> rows_;
  grid_model<cursor_rows>* model_;
  cursor_rows_view* view_;
  QScrollBar* bar_;
  int column_ = 0;
  int shown_count_ = -1;
  bool fitting_ = false;
};

}  // namespace balnex::shell
