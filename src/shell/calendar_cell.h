// calendar_cell_widget: one day cell of the calendar picker: the day
// number, the holiday name below it and the mark counter in the corner.
//
// It draws what the calendar model says about its cell and reports clicks
// and right-clicks; it never takes the focus.
#pragma once

#include <QWidget>

#include "shell/calendar_model.h"

namespace balnex::shell {

struct cell_look {
  bool cursor = false;  // the keyboard cursor stands here
  bool raised = false;  // the focus cell
};

class calendar_cell_widget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int cellwidth = 60;
  static constexpr int cellheight = 40;

  explicit calendar_cell_widget(int index, QWidget* parent = nullptr);
  int index() const { return index_; }
  void show_cell(const calendar_cell& cell, cell_look look);
  const calendar_cell& cell() const { return cell_; }
  const cell_look& look() const { return look_; }

  QSize sizeHint() const override { return {cellwidth, cellheight}; }

 signals:
  void clicked(int index);
  void right_clicked(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int index_;
  calendar_cell cell_;
  cell_look look_;
};

}  // namespace balnex::shell
