/*
 * Lays a line edit over a table cell and passes the text through callbacks, so no code here writes
 * to the table's model. Keys and double clicks on the grid lead to open(), and every way out of
 * the editor leads to finish(), which calls store_ when the text is to be kept. A non-null editor_
 * marks an edit in progress; both methods rely on it, so at most one editor is current.
 */
#include "settlement/check/grid_cell_editor.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

namespace balnex::settlement::check {

grid_cell_editor::grid_cell_editor(QTableView* grid, text_of text, store_text store, width_of width)
    : QObject(grid),
      grid_(grid),
      text_(std::move(text)),
      store_(std::move(store)),
      width_(std::move(width)) {
  grid_->installEventFilter(this);
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (on_ && index.isValid()) open(index);
  });
  // The editor stays over its cell only while nothing scrolls.
  for (QScrollBar* bar : {grid_->horizontalScrollBar(), grid_->verticalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, this, [this] { finish(true); });
}

void grid_cell_editor::set_on(bool on) {
  // The pending text is stored before the mode goes off, so switching off loses no typing.
  if (!on) finish(true);
  on_ = on;
}

void grid_cell_editor::open(const QModelIndex& index, const QString& typed) {
  // An edit still open is stored under its own index_ before that is overwritten below.
  finish(true);
  if (!index.isValid()) return;
  // Scrolling comes before the editor exists: a scroll bar change calls finish(true), which would
  // close a new editor at once, and visualRect() below needs the final position.
  grid_->scrollTo(index);
  index_ = index;
  editor_ = new QLineEdit(grid_->viewport());
  // Set before the text, so that setText() already cuts to the column's width.
  editor_->setMaxLength(width_(index.column()));
  editor_->setText(typed.isEmpty() ? text_(index.row(), index.column()) : typed);
  if (typed.isEmpty()) editor_->selectAll();
  editor_->setGeometry(grid_->visualRect(index));
  editor_->installEventFilter(this);
  editor_->show();
  editor_->setFocus();
}

void grid_cell_editor::finish(bool keep) {
  if (editor_ == nullptr) return;
  QLineEdit* editor = editor_;
  editor_ = nullptr;  // first, as the focus moving away calls here again
  const QModelIndex index = index_;
  // The persistent index turns invalid when its row is removed from the model; the text is then
  // dropped.
  if (keep && index.isValid()) store_(index.row(), index.column(), editor->text());
  editor->hide();
  // finish() can run inside this editor's own event, so the object must outlive the call.
  editor->deleteLater();
  grid_->setFocus();
  grid_->viewport()->update();
}

bool grid_cell_editor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_) {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
          finish(true);
          return true;
        case Qt::Key_Escape:
          finish(false);
          return true;
        default:
          break;
      }
    } else if (event->type() == QEvent::FocusOut) {
      finish(true);
    }
    return false;
  }
  if (watched == grid_ && on_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F2) {
      open(current);
      return true;
    }
    const QString text = key->text();
    // Shift and keypad keys count as typing, while Alt+A keeps its Alt bit and passes on to the
    // grid.
    if (!text.isEmpty() && text.at(0).isPrint() &&
        (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier) {
      open(current, text);
      return true;
    }
  }
  return false;
}

}  // namespace balnex::settlement::check
