/*
 * Turns keys, clicks, wheel turns and scroll bar actions into pointer moves on cursor_rows and
 * shows the outcome. Input arrives through the table view's overrides or the bar's signals, runs
 * one move and hands its result to moved(), which redraws in either case but emits
 * current_row_changed only when the pointer moved. The table's current index and the bar's value
 * are written from the rows and do not decide the current row; the column is the one part of the
 * position kept here.
 */
#include "shell/cursor_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <cmath>

#include "shell/cursor_rows.h"
#include "shell/grid_look.h"
#include "shell/grid_model.h"

namespace balnex::shell {
namespace {

// The scroll bar's steps from the first record to the last.
constexpr int bar_steps = 1000;

}  // namespace

// The table part of the grid. Its current index only shows the grid's
// current row: the moves are the grid's, so nothing Qt does to the index
// (taking the focus, a typed letter) moves the pointer.
class cursor_rows_view final : public QTableView {
 public:
  explicit cursor_rows_view(cursor_grid* grid) : QTableView(grid), grid_(grid) {}

  void keyboardSearch(const QString&) override {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // What navigate() declines, such as Left, Right or Home without Ctrl, Qt handles by moving the
    // table's own index. column_moved() then keeps that index's column and puts the row back on
    // the pointer's record.
    if (grid_->navigate(event)) return;
    QTableView::keyPressEvent(event);
    grid_->column_moved();
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid()) grid_->click(at.row(), at.column());
  }
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
  // The first press of a double click has already gone through click(), so just the column is
  // passed on. If may_move refused that press, the row reported is the current one, not the one
  // under the mouse.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid()) grid_->double_click(at.column());
  }
  void wheelEvent(QWheelEvent* event) override {
    // Small deltas add up until they make a notch of 120. Three deltas of 50 give 150: one notch
    // moves three rows up and 30 stays for the next event. Division rounds toward zero, so
    // downward turns keep their remainder the same way.
    wheel_ += event->angleDelta().y();
    const int notches = wheel_ / 120;
    wheel_ -= notches * 120;
    if (notches != 0) grid_->wheel(-3 * notches);
    event->accept();
  }
  void focusInEvent(QFocusEvent* event) override {
    QTableView::focusInEvent(event);
    grid_->show_current();  // Qt may have made the first row current
  }
  bool viewportEvent(QEvent* event) override {
    const bool done = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize) grid_->fit_capacity();
    return done;
  }

 private:
  cursor_grid* grid_;
  int wheel_ = 0;
};

cursor_grid::cursor_grid(store::cursor& pointer, std::vector<grid_column> columns,
                         std::function<bool()> may_move, QWidget* parent)
    : cursor_grid(std::make_unique<cursor_rows>(pointer, std::move(columns), std::move(may_move)),
                  parent) {}

// The model is built on *rows_, so rows_ must stay declared before model_ in the class.
cursor_grid::cursor_grid(std::unique_ptr<cursor_rows> rows, QWidget* parent)
    : QFrame(parent),
      rows_(std::move(rows)),
      model_(new grid_model<cursor_rows>(*rows_, this)),
      view_(new cursor_rows_view(this)),
      bar_(new QScrollBar(Qt::Vertical, this)) {
  setFrameShape(QFrame::StyledPanel);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setModel(model_);
  set_up_grid_table(view_);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setFocusPolicy(Qt::StrongFocus);
  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(view_);
  bar_->setRange(0, bar_steps);
  bar_->setPageStep(bar_steps / 10);
  bar_->setFocusPolicy(Qt::NoFocus);
  connect(bar_, &QAbstractSlider::actionTriggered, this, [this](int a) { scroll_action(a); });
  // During a drag show_position() leaves the bar where the user holds it, so the release is what
  // brings it to the place of the record actually reached.
  connect(bar_, &QAbstractSlider::sliderReleased, this, [this] { show_position(); });
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(1, 1, 1, 1);
  row->setSpacing(0);
  row->addWidget(view_, 1);
  row->addWidget(bar_);
  // fit_capacity() shows the rows only when the capacity changes, so show_rows() is called as
  // well. Its first run finds shown_count_ at -1 and so always resets the model and sets the
  // column widths.
  fit_capacity();
  show_rows();
}

// The table view and its model read the rows until they go, so they go
// first.
cursor_grid::~cursor_grid() {
  delete view_;
  delete model_;
}

QTableView* cursor_grid::view() const { return view_; }

QAbstractItemModel* cursor_grid::model() const { return model_; }

void cursor_grid::set_current_column(int column) {
  if (column < 0 || column >= rows_->column_count()) return;
  column_ = column;
  show_current();
}

void cursor_grid::refresh() {
  rows_->reload();
  show_rows();
}

bool cursor_grid::navigate(const QKeyEvent* event) {
  // Dropping the keypad flag lets Ctrl+Home and Ctrl+End on the number pad match the exact
  // comparison below.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const int page = rows_->capacity();
  switch (event->key()) {
    case Qt::Key_Up:
      moved(rows_->move(-1));
      return true;
    case Qt::Key_Down:
      moved(rows_->move(1));
      return true;
    case Qt::Key_PageUp:
      moved(rows_->move(-page));
      return true;
    case Qt::Key_PageDown:
      moved(rows_->move(page));
      return true;
    case Qt::Key_Home:
      if (mods != Qt::ControlModifier) return false;
      moved(rows_->to_first());
      return true;
    case Qt::Key_End:
      if (mods != Qt::ControlModifier) return false;
      moved(rows_->to_last());
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter counts as handled even at eof, where there is no row to report, so Qt does not act
      // on it.
      if (rows_->current_row() >= 0) emit row_activated(column_, false);
      return true;
    default:
      return false;
  }
}

void cursor_grid::keyPressEvent(QKeyEvent* event) {
  if (!navigate(event)) QFrame::keyPressEvent(event);
}

void cursor_grid::click(int row, int column) {
  column_ = column;
  moved(rows_->choose_row(row));
}

void cursor_grid::double_click(int column) {
  column_ = column;
  if (rows_->current_row() >= 0) emit row_activated(column, true);
}

void cursor_grid::wheel(int rows) { moved(rows_->move(rows)); }

void cursor_grid::scroll_action(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return moved(rows_->move(1));
    case QAbstractSlider::SliderSingleStepSub: return moved(rows_->move(-1));
    case QAbstractSlider::SliderPageStepAdd: return moved(rows_->move(rows_->capacity()));
    case QAbstractSlider::SliderPageStepSub: return moved(rows_->move(-rows_->capacity()));
    case QAbstractSlider::SliderToMinimum: return moved(rows_->to_first());
    case QAbstractSlider::SliderToMaximum: return moved(rows_->to_last());
    // Qt has already updated sliderPosition() when it reports the action, while value() is still
    // the old one. A drag to 250 of 1000 asks for the fraction 0.25.
    case QAbstractSlider::SliderMove:
      return moved(rows_->go_to_position(static_cast<double>(bar_->sliderPosition()) / bar_steps));
    default: return;
  }
}

void cursor_grid::moved(bool pointer_moved) {
  // A refused or failed move may still have read the rows again, as choose_row() does for a
  // vanished record, so they are shown whatever the result.
  show_rows();
  if (pointer_moved) emit current_row_changed();
}

void cursor_grid::show_rows() {
  const int count = rows_->row_count();
  // A reset is needed only when the number of rows changes; scrolling a full grid keeps the count
  // and just repaints cells.
  if (count != shown_count_) {
    shown_count_ = count;
    model_->reset();
    for (int c = 0; c < rows_->column_count(); ++c) set_column_width(view_, c, rows_->column_width(c));
  } else {
    model_->cells_changed();
  }
  show_current();
  show_position();
}

void cursor_grid::show_current() {
  QItemSelectionModel* selection = view_->selectionModel();
  const int row = rows_->current_row();
  if (row >= 0 && row < model_->rowCount({})) {
    selection->setCurrentIndex(model_->index(row, column_),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else {
    selection->clearSelection();
    selection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
  }
}

void cursor_grid::show_position() {
  // Fewer rows than fit means that there is nothing to scroll to. With room for 20, 8 rows disable
  // the bar, but exactly 20 leave it enabled, because more records may follow and nobody counts
  // them.
  bar_->setEnabled(rows_->row_count() >= rows_->capacity());
  if (bar_->isSliderDown()) return;  // the user holds it where it is
  const QSignalBlocker quiet(bar_);
  bar_->setValue(static_cast<int>(std::lround(rows_->position() * bar_steps)));
}

void cursor_grid::fit_capacity() {
  // Showing the rows can change the viewport's size, and its resize event calls back in here; the
  // flag stops that from recursing.
  if (fitting_) return;
  fitting_ = true;
  const int row_height = std::max(1, view_->verticalHeader()->defaultSectionSize());
  // Only whole rows count: a height of 130 with rows of 24 gives 5. The lower bounds avoid a
  // division by zero and a capacity of none.
  const int fit = std::max(1, view_->viewport()->height() / row_height);
  if (fit != rows_->capacity()) {
    rows_->set_capacity(fit);
    show_rows();
  }
  fitting_ = false;
}

void cursor_grid::column_moved() {
  const QModelIndex at = view_->currentIndex();
  if (at.isValid()) column_ = at.column();
  show_current();
}

}  // namespace balnex::shell
