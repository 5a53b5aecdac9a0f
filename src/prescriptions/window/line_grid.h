// line_grid: the service lines of the displayed prescription under its
// header: the kit's grid over the forgtet records of the prescription's
// serial (scoped_cursor), with the columns "Megnevezés" to "Térítés" and a
// last column "Kezelések" whose button "Felvétel / módosítás" opens the
// current line's treatment occasions.
//
// Every row shows the button; the one of the current row is a real button
// that the form enables and disables by its rules (it starts disabled).
// It takes no focus, so that Tab walks the line buttons below the grid;
// Alt+M presses it from the keyboard.
// A right-click anywhere on the grid asks for the current line's
// occasions to be shown read-only, in every state of the form.
#pragma once

#include <QPushButton>
#include <functional>
#include <memory>

#include "shell/cursor_grid.h"
#include "shell/scoped_cursor.h"

namespace balnex::prescriptions {

inline constexpr const char* treatments_caption = "Felvétel / módosítás";
// The current row's button, with its hot letter.
inline constexpr const char* treatments_hot_caption = "Felvétel / &módosítás";
inline constexpr const char* line_grid_tooltip = "Jobb-egér = Kezelési időpontok megtekintése";

class line_grid final : public shell::cursor_grid {
  Q_OBJECT

 public:
  // `pointer` and `walker` are scoped to the prescription's serial; they
  // must outlive the grid. `may_move` as the kit's grid has it.
  line_grid(shell::scoped_cursor& pointer, shell::scoped_cursor& walker,
            std::function<bool()> may_move, QWidget* parent = nullptr);

  // The current row's "Felvétel / módosítás".
  QPushButton* treatments() const { return treatments_; }
  static constexpr int treatments_column = 7;

 signals:
  void treatments_clicked();
  void right_clicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place_button();

  QPushButton* treatments_;
};

}  // namespace balnex::prescriptions
