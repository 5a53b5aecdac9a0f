// grid_model: a grid's rows as Qt's table view reads them: the texts, the
// right alignment of number columns, the column heads; nothing editable.
//
// Over anything with row_count, column_count, column_head,
// column_right_aligned and cell_text: the rows held in memory of a
// grid_view (row_source) and the rows shown of a cursor_grid
// (cursor_rows). The grid says when its rows changed: reset() for another
// number of rows, cells_changed() for new texts in the same rows.
#pragma once

#include <QAbstractTableModel>
#include <QString>

namespace balnex::shell {

template <class Rows>
class grid_model final : public QAbstractTableModel {
 public:
  grid_model(Rows& rows, QObject* parent) : QAbstractTableModel(parent), rows_(rows) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : rows_.row_count();
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : rows_.column_count();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rows_.row_count()) return {};
    if (role == Qt::DisplayRole)
      return QString::fromStdString(rows_.cell_text(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue(
          Qt::AlignVCenter |
          (rows_.column_right_aligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
      return QString::fromStdString(rows_.column_head(section));
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  void reset() {
    beginResetModel();
    endResetModel();
  }
  void cells_changed() {
    if (rows_.row_count() > 0)
      emit dataChanged(index(0, 0), index(rows_.row_count() - 1, rows_.column_count() - 1));
  }

 private:
  Rows& rows_;
};

}  // namespace balnex::shell
