/*
 * Keeps the view's current row and the source's in step. A move by the user goes through
 * currentRowChanged to source_.set_current_row(), while refresh() resets the model, sets the
 * widths and then selects the source's row. following_ stops the second path from triggering the
 * first.
 */
#include "shell/grid_view.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "shell/grid_look.h"
#include "shell/grid_model.h"
#include "shell/row_source.h"

namespace balnex::shell {

grid_view::grid_view(row_source& source, QWidget* parent)
    : QTableView(parent), source_(source), model_(new grid_model<row_source>(source, this)) {
  setModel(model_);
  set_up_grid_table(this);
  // Must come after setModel(), which creates the selection model connected here.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            if (following_ || !current.isValid()) return;
            source_.set_current_row(current.row());
            emit current_row_changed(current.row());
          });
  connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) emit row_activated(index.row());
  });
  refresh();
}

void grid_view::refresh() {
  // The reset clears the view's current index, so follow_source() has to set it again.
  model_->reset();
  for (int c = 0; c < source_.column_count(); ++c) set_column_width(this, c, source_.column_width(c));
  follow_source();
}

void grid_view::follow_source() {
  following_ = true;
  const int row = source_.current_row();
  if (row >= 0 && row < source_.row_count()) {
    const QModelIndex index = model_->index(row, 0);
    setCurrentIndex(index);
    scrollTo(index);
  } else {
    clearSelection();
  }
  following_ = false;
}

void grid_view::keyPressEvent(QKeyEvent* event) {
  // Enter with no current row goes on to the base class.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      currentIndex().isValid()) {
    emit row_activated(currentIndex().row());
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace balnex::shell
