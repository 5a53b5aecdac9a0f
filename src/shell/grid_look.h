// grid_look: the one look of the kit's grids, the lists held in memory
// (grid_view) and the grids over a table (cursor_grid): whole rows
// selected, no editing, alternating row colours, no row numbers, rows one
// line high, Tab leaving the grid rather than walking its cells.
#pragma once

class QTableView;

namespace balnex::shell {

void set_up_grid_table(QTableView* table);

// A column `chars` characters of the grid's font wide; 0 fits the column
// to the rows it shows.
void set_column_width(QTableView* table, int column, int chars);

}  // namespace balnex::shell
