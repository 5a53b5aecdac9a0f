// cegker_form: "Elszámolási kódok kiválasztása", the choice of the
// settlement code to work with, over the list cegek that start-up made.
//
// The row of the current code is green. Choosing a row (Enter, or a
// double click on its name) stores the code's folder in balnex.aktdir,
// says "Indítsa újra!", closes the tables and the form and calls
// `end_program` (start-up passes kilep and the end of the program). The
// exit button changes nothing.
#pragma once

#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "shell/form_context.h"
#include "shell/grid_view.h"
#include "shell/modal_form.h"
#include "shell/vector_row_source.h"

namespace balnex::masterdata {

class cegker_form : public shell::modal_form {
  Q_OBJECT

 public:
  cegker_form(QWidget* parent, shell::form_context& ctx, std::function<void()> end_program);
  ~cegker_form() override;

  shell::grid_view* grid() const { return grid_; }
  QPushButton* exit_button() const { return exit_; }
  int current_code_row() const { return current_row_; }
  // The background a row is drawn on: green for the current code.
  static QColor current_code_colour() { return {0, 255, 64}; }

 private:
  void choose(int row);
  void close_tables();

  shell::form_context& ctx_;
  std::function<void()> end_program_;
  std::string opened_;
  std::vector<std::string> codes_;  // plain, per row
  int current_row_ = -1;
  shell::vector_row_source rows_;
  shell::grid_view* grid_ = nullptr;
  QPushButton* exit_ = nullptr;
};

}  // namespace balnex::masterdata
