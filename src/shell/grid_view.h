// grid_view: a read-only grid over a row_source held in memory (a code
// list, the settlement codes), one row per entry; tables are shown by
// cursor_grid, which reads only the rows it shows.
//
// The grid shows the source's column heads and cells, keeps its current
// row in step with the source both ways (moving in the grid moves the
// source; refresh() shows the source's rows and its current row again) and
// reports Enter or a double-click on a row. Tab leaves the grid rather
// than walking its cells.
#pragma once

#include <QTableView>

namespace balnex::shell {

class row_source;
template <class Rows>
class grid_model;

class grid_view : public QTableView {
  Q_OBJECT

 public:
  explicit grid_view(row_source& source, QWidget* parent = nullptr);

  // Reads the rows again (after the source changed) and moves to the
  // source's current row.
  void refresh();
  row_source& source() { return source_; }

 signals:
  void current_row_changed(int row);
  void row_activated(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void follow_source();

  row_source& source_;
  grid_model<row_source>* model_;
  bool following_ = false;
};

}  // namespace balnex::shell
