// ellen_frg_form: the data viewer ("Lemez ellenőr", captioned with the
// file's path): the loaded rows in the kit's grid, one column per field
// under bold heads, as wide as the window; beside it the fund support
// "TB támogatás", the row counters "Tételsorszám" and "Elsz. sorszám",
// and "Sorszám megadás", a line number to go to (line_number.h: on a
// diskette in A: the numbers count over all volumes).
//
// "Módosít" makes the grid editable on a yellow background
// (grid_cell_editor.h); "Rögzít" makes it read-only again, builds the data
// file from all rows in their order and writes it back into the chosen
// file only when it keeps the file's length (file_rewrite.h); a different
// length turns the grid white and closes the viewer. "Képváltás: széles /
// normál" and a double click switch to the wide view (the main window
// maximized, the viewer along the screen's left edge as wide as the
// screen); the switch goes back to the normal one (the main window as it
// was before, the viewer centred at its normal size).
#pragma once

#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "settlement/check/frg_rows.h"
#include "shell/form_context.h"
#include "shell/grid_view.h"
#include "shell/icon_button.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"

namespace balnex::settlement::check {

class grid_cell_editor;

struct frg_viewer_setup {
  std::filesystem::path path;
  const data_layout* layout = nullptr;
  std::vector<std::string> rows;
  int lemdb = 0;
  bool diskette_a = false;
  // Called with the rows after each "Rögzít" (the read-back table keeps
  // them); may be empty.
  std::function<void(std::span<const std::string>)> rows_saved;
};

class ellen_frg_form final : public shell::modal_form {
  Q_OBJECT

 public:
  ellen_frg_form(QWidget* parent, shell::form_context& ctx, frg_viewer_setup setup);
  ~ellen_frg_form() override;

  shell::grid_view* grid = nullptr;
  QLabel* support = nullptr;      // "1 234,50 Ft"
  QLabel* item_number = nullptr;  // Tételsorszám "2/4"
  QLabel* line_number = nullptr;  // Elsz. sorszám "2/4"
  shell::line_box* go_to = nullptr;
  QPushButton* modify = nullptr;
  QPushButton* save = nullptr;
  QPushButton* switch_view = nullptr;
  shell::icon_button* exit = nullptr;

  frg_rows& rows() { return rows_; }
  grid_cell_editor& cell_editor() { return *cell_editor_; }
  bool editable() const;
  bool wide() const { return wide_; }
  static QColor edit_colour();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void show_counters(int row);
  void show_support();
  void leave_go_to(const std::string& typed);
  void set_editable(bool on);
  void set_background(const QColor& colour);
  void store();
  void set_wide(bool on);

  shell::form_context& ctx_;
  frg_viewer_setup setup_;
  frg_rows rows_;
  grid_cell_editor* cell_editor_ = nullptr;
  bool wide_ = false;
  bool sized_ = false;
  QSize normal_size_;
  Qt::WindowStates main_state_;
};

}  // namespace balnex::settlement::check
