// grid_cell_editor: typing into the cells of the kit's read-only grid,
// for the data viewer's editable mode.
//
// While switched on, Enter or F2 on the grid, a typed character (which
// replaces the cell's text) or a double click opens a one-line editor
// over the current cell, holding the cell's whole text. Enter, Tab or
// leaving the editor store the text through `store`; Esc drops it. Either
// way the grid has the focus afterwards, so a key never reaches the window
// behind it (Esc does not close the viewer, Enter does not move on).
#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <functional>

class QLineEdit;
class QTableView;

namespace balnex::settlement::check {

class grid_cell_editor : public QObject {
  Q_OBJECT

 public:
  using text_of = std::function<QString(int row, int column)>;
  using store_text = std::function<void(int row, int column, const QString& text)>;
  using width_of = std::function<int(int column)>;

  grid_cell_editor(QTableView* grid, text_of text, store_text store, width_of width);

  void set_on(bool on);
  bool on() const { return on_; }
  bool is_open() const { return editor_ != nullptr; }
  QLineEdit* editor() const { return editor_; }

  // Opens the editor over the cell; `typed` replaces its text when given.
  void open(const QModelIndex& index, const QString& typed = {});
  void finish(bool keep);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableView* grid_;
  text_of text_;
  store_text store_;
  width_of width_;
  bool on_ = false;
  QLineEdit* editor_ = nullptr;
  QPersistentModelIndex index_;
};

}  // namespace balnex::settlement::check
