/*
 * Shows a prescription's service lines as a table and keeps one real push button over the last
 * column of the current row, while a delegate paints its likeness in the cells. The base grid
 * reads the rows through the two scoped cursors. place_button runs at construction and again when
 * the current row, the model, a column width or the viewport size changes. Button clicks and
 * right-clicks go out as signals, and the owner decides what they open.
 */
#include "prescriptions/window/line_grid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace balnex::prescriptions {
namespace {

// The last column has no field and gives empty text, since its cells are covered by the button. It
// must stay at index 7, which treatments_column names.
std::vector<shell::grid_column> line_columns() {
  return {{"Megnevezés", "cikknev", 28},
          {"Kat.", "kisz", 10},
          {"Felírt kezelés", "fmenny", 12},
          {"Valóban elvégzett", "tmenny", 15},
          {"Érték", "ertek", 10},
          {"TB támogatás", "tbtam", 12},
          {"Térítés", "terit", 10},
          {"Kezelések", "", 19, [](const store::record_view&) { return std::string(); }}};
}

// The rows other than the current one show the button as a picture.
class button_cells final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The base class draws first, so the cell's background and selection lie beneath the button's
    // picture.
    QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionButton button;
    button.rect = option.rect.adjusted(1, 1, -1, -1);
    button.text = QString::fromUtf8(treatments_caption);
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.fontMetrics = option.fontMetrics;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
  }
};

}  // namespace

line_grid::line_grid(shell::scoped_cursor& pointer, shell::scoped_cursor& walker,
                     std::function<bool()> may_move, QWidget* parent)
    : cursor_grid(std::make_unique<shell::cursor_rows>(pointer, walker, line_columns(),
                                                       std::move(may_move)),
                  parent),
      treatments_(new QPushButton(QString::fromUtf8(treatments_hot_caption), view()->viewport())) {
  setObjectName(QStringLiteral("forgtet_grid"));
  setToolTip(QString::fromUtf8(line_grid_tooltip));
  view()->setItemDelegateForColumn(treatments_column, new button_cells(view()));
  treatments_->setObjectName(QStringLiteral("treatments"));
  treatments_->setEnabled(false);
  treatments_->setFocusPolicy(Qt::NoFocus);
  treatments_->hide();
  connect(treatments_, &QPushButton::clicked, this, &line_grid::treatments_clicked);
  view()->viewport()->installEventFilter(this);
  connect(view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { place_button(); });
  connect(view()->model(), &QAbstractItemModel::modelReset, this, [this] { place_button(); });
  connect(view()->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this] { place_button(); });
  place_button();
}

// Over the current row's cell of the last column; hidden without a row.
void line_grid::place_button() {
  const int row = rows().current_row();
  if (row < 0 || row >= view()->model()->rowCount()) {
    treatments_->hide();
    return;
  }
  const QRect cell = view()->visualRect(view()->model()->index(row, treatments_column));
  // A row can exist while its cell has no rectangle to show, for instance in a hidden column.
  if (!cell.isValid()) {
    treatments_->hide();
    return;
  }
  treatments_->setGeometry(cell.adjusted(1, 1, -1, -1));
  treatments_->show();
}

bool line_grid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view()->viewport()) {
    if (event->type() == QEvent::ContextMenu) {
      // Accepted and swallowed here, so the base grid does not see the right-click.
      event->accept();
      emit right_clicked();
      return true;
    }
    if (event->type() == QEvent::Resize) place_button();
  }
  return cursor_grid::eventFilter(watched, event);
}

}  // namespace balnex::prescriptions
