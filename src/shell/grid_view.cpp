#include "shell/grid_view.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>

#include "shell/row_source.h"

namespace balnex::shell {
namespace {

class source_model : public QAbstractTableModel {
 public:
  source_model(row_source& source, QObject* parent)
      : QAbstractTableModel(parent), source_(source) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : source_.row_count();
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : source_.column_count();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole)
      return QString::fromStdString(source_.cell_text(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue(
          Qt::AlignVCenter |
          (source_.column_right_aligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
      return QString::fromStdString(source_.column_head(section));
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }
  void reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  row_source& source_;
};

}  // namespace

grid_view::grid_view(row_source& source, QWidget* parent)
    : QTableView(parent), source_(source), model_(new source_model(source, this)) {
  setModel(model_);
  setEditTriggers(NoEditTriggers);
  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  setTabKeyNavigation(false);
  setAlternatingRowColors(true);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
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
  static_cast<source_model*>(model_)->reset();
  const QFontMetrics metrics(font());
  for (int c = 0; c < source_.column_count(); ++c) {
    const int chars = source_.column_width(c);
    if (chars > 0)
      setColumnWidth(c, metrics.horizontalAdvance(QString(chars, QLatin1Char('M'))) * 3 / 4 + 12);
    else
      resizeColumnToContents(c);
  }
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
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      currentIndex().isValid()) {
    emit row_activated(currentIndex().row());
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace balnex::shell
