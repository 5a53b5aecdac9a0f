/*
 * Shows the rows of a data file in a grid and lets the user edit them, jump to a line and write
 * the file back. rows_ is the single store behind it: the grid displays it, the cell editor
 * changes it, and the support total and the saved file are computed from it. A change of the
 * current row refreshes the counters, and a number typed into go_to moves the grid. Saving ends
 * editing first, then passes the rebuilt bytes to rewrite_fund_file.
 */
#include "settlement/check/ellen_frg_form.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include "settlement/check/check_messages.h"
#include "settlement/check/data_file.h"
#include "settlement/check/file_rewrite.h"
#include "settlement/check/grid_cell_editor.h"
#include "settlement/check/line_number.h"
#include "settlement/check/val_number.h"
#include "settlement/check/viewer_support.h"
#include "shell/form_style.h"
#include "shell/leave_guard.h"

namespace balnex::settlement::check {
namespace {

constexpr QSize normal_view_size(1000, 600);

QLabel* value_label() {
  auto* l = new QLabel;
  l->setFont(shell::form_font(shell::form_font_points, true));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Wide enough for a large amount from the start, so the side column need not grow with the
  // total.
  l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("9 999 999 999,99 Ft")));
  return l;
}

}  // namespace

QColor ellen_frg_form::edit_colour() { return QColor(255, 255, 0); }

// Members are built in the order they are declared, so setup_ must stay before rows_, which takes
// the layout and the rows out of it. From then on setup_.rows is moved from, and the rows are to
// be read through rows_.
ellen_frg_form::ellen_frg_form(QWidget* parent, shell::form_context& ctx, frg_viewer_setup setup)
    : modal_form(parent, QString::fromStdString(setup.path.string()), {.resizable = true}),
      ctx_(ctx),
      setup_(std::move(setup)),
      rows_(*setup_.layout, std::move(setup_.rows)) {
  QVBoxLayout* column = shell::form_column(this);
  auto* body = new QHBoxLayout;
  body->setSpacing(shell::form_spacing * 2);
  grid = new shell::grid_view(rows_);
  grid->horizontalHeader()->setFont(shell::form_font(shell::form_font_points, true));
  body->addWidget(grid, 1);

  auto* side = new QVBoxLayout;
  side->setSpacing(shell::form_spacing);
  const auto add = [side](const QString& caption, QWidget* value) {
    side->addWidget(new QLabel(caption));
    side->addWidget(value);
  };
  support = value_label();
  add(QStringLiteral("TB támogatás"), support);
  item_number = value_label();
  add(QStringLiteral("Tételsorszám"), item_number);
  line_number = value_label();
  add(QStringLiteral("Elsz. sorszám"), line_number);
  go_to = new shell::line_box;
  go_to->set_mask("9999999");
  go_to->setAlignment(Qt::AlignRight);
  go_to->add_warning_check([this](const std::string& typed) { leave_go_to(typed); });
  add(QStringLiteral("Sorszám megadás"), go_to);
  side->addStretch(1);
  body->addLayout(side);
  column->addLayout(body, 1);

  modify = new QPushButton(QStringLiteral("Módosít"));
  save = new QPushButton(QStringLiteral("Rögzít"));
  switch_view = new QPushButton(QStringLiteral("Képváltás: széles / normál"));
  exit = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  shell::leave_guard::exempt(exit);
  column->addLayout(shell::button_row({modify, save, switch_view, exit}));

  // The editor reaches the rows only through these three functions: the full field text of a cell,
  // the store of a new text, and the field's width. Each stored text also brings the support total
  // up to date.
  cell_editor_ = new grid_cell_editor(
      grid,
      [this](int row, int col) { return QString::fromStdString(rows_.field_text(row, col)); },
      [this](int row, int col, const QString& text) {
        rows_.set_field_text(row, col, text.toStdString());
        show_support();
      },
      [this](int col) {
        return static_cast<int>(rows_.layout().fields.at(static_cast<std::size_t>(col)).width);
      });

  connect(grid, &shell::grid_view::current_row_changed, this, [this](int row) { show_counters(row); });
  connect(grid, &QTableView::doubleClicked, this, [this] { set_wide(true); });
  connect(modify, &QPushButton::clicked, this, [this] { set_editable(true); });
  connect(save, &QPushButton::clicked, this, [this] { store(); });
  connect(switch_view, &QPushButton::clicked, this, [this] { set_wide(!wide_); });
  connect(exit, &QToolButton::clicked, this, [this] { reject(); });

  shell::style_form(this);
  set_background(Qt::white);
  // The labels are filled once by hand, as no row change or edit has happened yet. With no rows
  // the current row is -1.
  show_support();
  show_counters(rows_.current_row());
  grid->setFocus();
}

// Size and place are set on the first showing only, so a later show event does not undo what the
// user has resized. The base class goes first because its fitting would otherwise override the
// size given here.
void ellen_frg_form::showEvent(QShowEvent* event) {
  modal_form::showEvent(event);  // fits the window to its contents the first time
  if (sized_) return;
  sized_ = true;
  resize(normal_view_size);
  shell::centre_window(this, parentWidget());
}

// Child widgets are deleted by the base class destructor, which runs after the members are gone.
// Without the explicit delete the grid would outlive rows_.
ellen_frg_form::~ellen_frg_form() {
  // The grid and its editor read the rows: they go before the rows do.
  cell_editor_->set_on(false);
  delete grid;
}

bool ellen_frg_form::editable() const { return cell_editor_->on(); }

// Rows count from 0 and the display from 1, so row 1 of four shows "2/4". In an empty file row is
// -1, which gives "0/0" and an empty go_to box.
void ellen_frg_form::show_counters(int row) {
  const int count = rows_.row_count();
  const QString counter = QStringLiteral("%1/%2").arg(row + 1).arg(count);
  item_number->setText(counter);
  line_number->setText(counter);
  go_to->set_value(row >= 0 ? std::to_string(row + 1) : std::string());
}

// Recomputed over all rows each time. Asterisks stand in for the amount when ftsum has no result
// because the sum does not fit a Decimal.
void ellen_frg_form::show_support() {
  const std::optional<Decimal> sum = ftsum(rows_.layout(), rows_.rows());
  support->setText(QString::fromStdString((sum ? sum->to_screen(2) : std::string(14, '*')) + " Ft"));
}

// The typed text is read in millionths and divided down to a whole line number, which row_of_line
// turns into a row counted from 1, or into nothing when the line is not here.
void ellen_frg_form::leave_go_to(const std::string& typed) {
  const std::optional<std::int64_t> row =
      row_of_line(static_cast<std::int64_t>(val_units(typed) / 1'000'000), rows_.row_count(),
                  setup_.diskette_a, setup_.lemdb);
  if (!row) {
    ctx_.mb.show(line_not_on_disk());
  } else {
    // Without a current cell the column is -1, so it is raised to 0 to give a valid index.
    const int column = std::max(0, grid->currentIndex().column());
    grid->setCurrentIndex(grid->model()->index(static_cast<int>(*row - 1), column));
  }
  // After the focus has moved on from the box, as the leave goes on.
  QTimer::singleShot(0, grid, [g = grid] { g->setFocus(Qt::OtherFocusReason); });
}

void ellen_frg_form::set_background(const QColor& colour) {
  grid->setStyleSheet(QStringLiteral("QTableView { background-color: %1; "
                                     "alternate-background-color: %1; }")
                          .arg(colour.name()));
}

// Switches the editor and the background together, so the colour tells whether the grid can be
// edited.
void ellen_frg_form::set_editable(bool on) {
  cell_editor_->set_on(on);
  set_background(on ? edit_colour() : QColor(Qt::white));
}

// After a replacement the viewer stays open, read-only; a different length closes it. A refusal is
// shown and the rows keep their edits.
void ellen_frg_form::store() {
  set_editable(false);
  try {
    // The lengths differ for a damaged file, for example: 1000 bytes load as two rows and a marker
    // row, and three units of 384 bytes with the end byte make 1153.
    const rewrite_result r =
        rewrite_fund_file(setup_.path, program_folder_of(ctx_), data_scratch_name,
                          data_file_bytes(rows_.layout(), rows_.rows()));
    // Runs for both outcomes, so the edited rows are handed over even when the chosen file was
    // left alone. It is skipped when the rewrite throws.
    if (setup_.rows_saved) setup_.rows_saved(rows_.rows());
    if (r.outcome == rewrite_outcome::replaced) {
      ctx_.mb.show(data_rewritten());
      return;
    }
    ctx_.mb.show(length_differs(setup_.path.string(), r.scratch.string()));
    accept();
  } catch (const std::system_error& refusal) {
    show_rewrite_refused(ctx_.mb, refusal);
  }
}

void ellen_frg_form::set_wide(bool on) {
  QMainWindow* main = main_window_of(parentWidget());
  QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (on) {
    // A double click asks for the wide view even when it is already on. Saving the size and window
    // state only on the first switch keeps the normal values from being overwritten by the wide
    // ones.
    if (!wide_) {
      normal_size_ = size();
      if (main != nullptr) main_state_ = main->windowState();
    }
    wide_ = true;
    if (main != nullptr) main->showMaximized();
    if (s == nullptr) return;
    const QRect area = s->availableGeometry();
    // resize sets the size without the frame, so the frame's share is taken off: 1920 pixels of
    // screen and 16 of frame leave 1904.
    const int frame_width = frameGeometry().width() - width();
    move(area.left(), frameGeometry().top());
    resize(area.width() - frame_width, height());
  } else {
    if (!wide_) return;
    wide_ = false;
    // The main window as it was before the wide view: the program keeps
    // it maximized, and the normal view must not shrink it.
    if (main != nullptr) main->setWindowState(main_state_);
    resize(normal_size_);
    shell::centre_window(this, nullptr);
  }
}

}  // namespace balnex::settlement::check
