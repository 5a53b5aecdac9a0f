/*
 * Applies the shared settings to a table view and turns a width in characters into pixels.
 */
#include "shell/grid_look.h"

#include <QHeaderView>
#include <QTableView>

namespace balnex::shell {

void set_up_grid_table(QTableView* table) {
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setTabKeyNavigation(false);
  table->setAlternatingRowColors(true);
  table->verticalHeader()->setVisible(false);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->horizontalHeader()->setHighlightSections(false);
}

void set_column_width(QTableView* table, int column, int chars) {
  if (chars <= 0) {
    table->resizeColumnToContents(column);
    return;
  }
  // M is a wide letter, so a quarter is taken off and 12 pixels are added: 10 characters with an M
  // of 12 pixels give 120 * 3 / 4 + 12 = 102.
  const QFontMetrics metrics(table->font());
  table->setColumnWidth(
      column, metrics.horizontalAdvance(QString(chars, QLatin1Char('M'))) * 3 / 4 + 12);
}

}  // namespace balnex::shell
