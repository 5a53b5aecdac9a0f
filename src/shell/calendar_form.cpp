/*
 * Builds the calendar window and keeps its widgets equal to a calendar_model. Keys, clicks and
 * list choices change the model first and then call sync(), which refreshes the window from it.
 * The model decides when the picker is over: sync() sees closed() and calls finish(), which stores
 * the result and ends the dialog. The close box takes its own way through closeEvent().
 */
#include "shell/calendar_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "routines/calendar_routines.h"
#include "shell/calendar_cell.h"
#include "shell/form_style.h"

namespace balnex::shell {

calendar_form::calendar_form(QWidget* parent, form_context& ctx, calendar_request request)
    : modal_form(parent, QStringLiteral(" Dátum választás"),
                 {.resizable = false, .close_box = true}),
      ctx_(ctx),
      model_(std::move(request), ctx.clock.today(), ctx.mb) {
  QVBoxLayout* column = form_column(this);

  auto* top = new QHBoxLayout;
  month_list_ = new QComboBox;
  // The 1st of a month in 2000 only carries the month's name; it is a valid date, so the optional
  // can be dereferenced.
  for (int m = 1; m <= 12; ++m)
    month_list_->addItem(QString::fromStdString(c_monthh(*Date::from_ymd(2000, m, 1))), m);
  year_list_ = new QComboBox;
  // Years go in without gaps from minyear(), which lets sync() compute the index: with minyear()
  // 1924, 2024 sits at 100.
  for (int y = model_.minyear(); y <= model_.maxyear(); ++y)
    year_list_->addItem(QString::number(y), y);
  previous_ = new QPushButton(QStringLiteral("PgUp:\nElőző hó"));
  next_ = new QPushButton(QStringLiteral("PgDn:\nKöv. hó"));
  today_ = new QPushButton(QStringLiteral("Home:\nMai nap"));
  top->addWidget(month_list_, 2);
  top->addWidget(year_list_, 1);
  top->addWidget(previous_);
  top->addWidget(next_);
  top->addWidget(today_);
  column->addLayout(top);

  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  for (int d = 0; d < 7; ++d) {
    auto* head = new QPushButton;
    head->setFocusPolicy(Qt::NoFocus);
    head->setFixedWidth(calendar_cell_widget::cellwidth);
    head->setFont(form_font(7, true));
    if (d >= 5) head->setStyleSheet(QStringLiteral("color: #c00000;"));
    heads_[d] = head;
    grid->addWidget(head, 0, d);
  }
  for (int i = 0; i < calendar_model::cell_count; ++i) {
    auto* cell = new calendar_cell_widget(i);
    cells_[i] = cell;
    // Row 0 holds the headings, so cell 9 goes to row 1 + 9 / 7 = 2, column 2.
    grid->addWidget(cell, 1 + i / 7, i % 7);
    connect(cell, &calendar_cell_widget::clicked, this, [this](int index) {
      model_.click(index);
      sync();
    });
    connect(cell, &calendar_cell_widget::right_clicked, this, [this](int index) {
      model_.right_click(index);
      sync();
    });
  }
  column->addLayout(grid);

  lock_label_ = new QLabel(QStringLiteral("Csak az adott hónap napjai"));
  lock_label_->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
  QSizePolicy keep = lock_label_->sizePolicy();
  // Keeps the label's place while it is hidden, so the button row does not shift.
  keep.setRetainSizeWhenHidden(true);
  lock_label_->setSizePolicy(keep);
  exit_ = new QPushButton(QStringLiteral("Esc: Kilép"));
  done_ = new QPushButton(QStringLiteral("Kész"));
  auto* bottom = button_row({done_, exit_});
  bottom->insertWidget(0, lock_label_);
  column->addLayout(bottom);
  done_->setVisible(model_.has_done_button());

  // activated comes only from the user's choice, so the setCurrentIndex() calls in sync() do not
  // come back as new input.
  connect(month_list_, &QComboBox::activated, this, [this](int index) {
    model_.choose_month(month_list_->itemData(index).toInt());
    sync();
  });
  connect(year_list_, &QComboBox::activated, this, [this](int index) {
    model_.choose_year(year_list_->itemData(index).toInt());
    sync();
  });
  connect(previous_, &QPushButton::clicked, this, [this] { handle_key(Qt::Key_PageUp); });
  connect(next_, &QPushButton::clicked, this, [this] { handle_key(Qt::Key_PageDown); });
  connect(today_, &QPushButton::clicked, this, [this] { handle_key(Qt::Key_Home); });
  connect(exit_, &QPushButton::clicked, this, [this] { on_escape(); });
  connect(done_, &QPushButton::clicked, this, [this] {
    model_.done();
    sync();
  });

  // Has to run after the widgets are made and placed: findChildren() sees only those already under
  // the form, and one added later could keep the arrow keys for itself.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  setFocusPolicy(Qt::StrongFocus);
  setFocus();
  sync();
}

void calendar_form::on_escape() {
  model_.escape();
  sync();
}

// Returns false for a key the calendar does not use, which lets the callers pass it on to the
// normal handling.
bool calendar_form::handle_key(int key) {
  calendar_key k;
  switch (key) {
    case Qt::Key_Left:
      k = calendar_key::left;
      break;
    case Qt::Key_Right:
      k = calendar_key::right;
      break;
    case Qt::Key_Up:
      k = calendar_key::up;
      break;
    case Qt::Key_Down:
      k = calendar_key::down;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      k = calendar_key::enter;
      break;
    case Qt::Key_PageUp:
      k = calendar_key::page_up;
      break;
    case Qt::Key_PageDown:
      k = calendar_key::page_down;
      break;
    case Qt::Key_Home:
      k = calendar_key::home;
      break;
    case Qt::Key_Escape:
      k = calendar_key::escape;
      break;
    default:
      return false;
  }
  model_.press(k);
  sync();
  return true;
}

bool calendar_form::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is masked out so that keypad arrows and Enter count as plain keys; with
    // Shift, Ctrl or Alt held, the key goes on to the control.
    if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && handle_key(key->key()))
      return true;
  }
  return modal_form::eventFilter(watched, event);
}

// Takes keys that reach the form itself; the constructor installs the filter on child widgets
// only.
void calendar_form::keyPressEvent(QKeyEvent* event) {
  if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && handle_key(event->key()))
    return;
  modal_form::keyPressEvent(event);
}

void calendar_form::closeEvent(QCloseEvent* event) {
  // The close box keeps the marked days, like the done button.
  if (!finished_) {
    model_.done();
    finish();
  }
  event->accept();
}

void calendar_form::sync() {
  // The first row of cells supplies the weekday names, so the headings follow whatever day the
  // grid starts on.
  for (int d = 0; d < 7; ++d)
    heads_[d]->setText(QString::fromStdString(CDOW_H(model_.cell(d).date)));
  for (int i = 0; i < calendar_model::cell_count; ++i)
    cells_[i]->show_cell(model_.cell(i),
                         {.cursor = i == model_.ncursor(), .raised = i == model_.nfocus()});
  month_list_->setCurrentIndex(model_.shown_month() - 1);
  year_list_->setCurrentIndex(model_.shown_year() - model_.minyear());
  const bool free = !model_.month_locked();
  for (QWidget* w : {static_cast<QWidget*>(month_list_), static_cast<QWidget*>(year_list_),
                     static_cast<QWidget*>(previous_), static_cast<QWidget*>(next_),
                     static_cast<QWidget*>(today_)})
    w->setEnabled(free);
  lock_label_->setVisible(!free);
  if (model_.closed()) finish();
}

void calendar_form::finish() {
  if (finished_) return;
  // Set before accept(), so that a close event raised by closing the dialog does not finish it a
  // second time.
  finished_ = true;
  // Stored before accept(), so the value is in place when exec() returns in run_calendar().
  ctx_.env.coutdate = model_.result();
  accept();
}

std::string run_calendar(QWidget* parent, form_context& ctx, calendar_request request) {
  calendar_form form(parent, ctx, std::move(request));
  form.exec();
  return ctx.env.coutdate;
}

}  // namespace balnex::shell
