/*
 * Builds the console window and runs the typed commands. An Enter caught by eventFilter leads to
 * run_command, which takes the history grid away, closes the history, lets the executor work and
 * then opens and shows the history again. The grid stands on the cursor of the open history table,
 * so attach_grid needs the history open, and detach_grid must come before it is closed or emptied.
 * show_failure keeps the colour of the box and failed_ in step.
 */
#include "maintenance/console/dbu_form.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

#include "shell/form_style.h"
#include "store/cursor/work_area.h"

namespace balnex::maintenance::console {
namespace {

std::string trimmed(std::string s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace

dbu_form::dbu_form(QWidget* parent, shell::form_context& ctx, window_opener* windows)
    : modal_form(parent, QStringLiteral("Szervíz műveletek")),
      ctx_(ctx),
      history_(*ctx.areas),
      executor_(*ctx.areas, windows) {
  QVBoxLayout* column = shell::form_column(this);
  auto* top = new shell::field_grid;
  command_box = new shell::line_box;
  command_box->set_max_length(240);
  command_box->setMinimumWidth(560);
  top->add_row(QStringLiteral("Művelet:"), command_box);
  column->addLayout(top);

  grid_place_ = new QVBoxLayout;
  column->addLayout(grid_place_, 1);
  output = new QPlainTextEdit;
  output->setReadOnly(true);
  output->setFocusPolicy(Qt::NoFocus);
  output->setMaximumBlockCount(400);
  output->setMinimumHeight(90);
  column->addWidget(output);

  clear_button = new QPushButton(QStringLiteral("Parancstábla kiürítése"));
  exit_button = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  column->addLayout(shell::button_row({clear_button, exit_button}));
  shell::style_form(this);

  command_box->installEventFilter(this);
  exit_button->installEventFilter(this);
  // textEdited comes from the user's typing, not from setText, so putting a failed line back into
  // the box does not clear its red colour.
  connect(command_box, &QLineEdit::textEdited, this, [this] { show_failure(false); });
  connect(clear_button, &QPushButton::clicked, this, [this] { clear_history(); });
  connect(exit_button, &QPushButton::clicked, this, [this] { exit_console(); });

  // Closes every work area of the session, so whoever opens the console must not count on a table
  // staying open.
  ctx_.areas->close_all();
  history_.open();
  attach_grid();
  command_box->setFocus();
}

void dbu_form::attach_grid() {
  history_grid = new shell::cursor_grid(
      history_.pointer(), {{"Sorszám", "sor", 8}, {"Parancsok", "muvelet", 60}});
  history_grid->setMinimumSize(560, 240);
  grid_place_->addWidget(history_grid);
  connect(history_grid, &shell::cursor_grid::row_activated, this,
          [this](int, bool) { recall_row(); });
  // Laid out now, so that the new grid knows how many rows fit before it
  // reads them.
  if (isVisible()) {
    history_grid->show();
    layout()->activate();
  }
  history_grid->refresh();
}

void dbu_form::detach_grid() {
  if (!history_grid) return;
  // The focus goes to the box before the grid is deleted, so it is not lost together with the
  // grid.
  const bool had_focus = history_grid->isAncestorOf(focusWidget());
  if (had_focus) command_box->setFocus();
  // Deleted at once, so this must not be reached from a signal of the grid itself; recall_row,
  // which is, leaves the grid alone.
  delete history_grid;
  history_grid = nullptr;
}

void dbu_form::run_command() {
  const std::string line = trimmed(command_box->value());
  if (line.empty()) return;
  detach_grid();
  history_.close();
  const command_outcome o = executor_.run(line);
  // Opened again after a failure too, because the new grid needs its cursor; the command is stored
  // only when it succeeded.
  history_.open();
  if (o.ok) history_.add(line);
  attach_grid();

  QStringList shown;
  shown << QString::fromStdString((o.ok ? "" : "Hiba: ") + o.message);
  for (const std::string& l : o.lines) shown << QString::fromStdString(l);
  output->setPlainText(shown.join('\n'));
  if (o.ok) {
    command_box->setText(QString());
    show_failure(false);
  } else {
    command_box->setText(QString::fromStdString(line));
    show_failure(true);
  }
  command_box->setFocus();
}

void dbu_form::show_failure(bool failed) {
  failed_ = failed;
  QPalette p = command_box->palette();
  p.setColor(QPalette::Text, failed ? QColor(Qt::red) : palette().color(QPalette::Text));
  command_box->setPalette(p);
}

void dbu_form::recall_row() {
  store::cursor& p = history_.pointer();
  // An empty history has no record to copy.
  if (p.eof() || p.bof()) return;
  command_box->setText(QString::fromStdString(trimmed(p.text("muvelet"))));
  show_failure(false);
  command_box->setFocus();
}

void dbu_form::clear_history() {
  // The second button, No, is the default, so a hasty Enter does not empty the history.
  const message question{.text = "Biztos",
                         .title = "",
                         .icon = mb_icon::question,
                         .buttons = mb_buttons::yes_no,
                         .default_button = 2};
  if (ctx_.mb.show(question) != mb_answer::yes) return;
  detach_grid();
  history_.clear();
  attach_grid();
}

void dbu_form::exit_console() {
  detach_grid();
  // This closes the history as well, which is why the grid goes first.
  ctx_.areas->close_all();
  accept();
}

void dbu_form::on_escape() {
  // A box that holds only spaces counts as empty.
  if (command_box->value().empty() && command_box->text().trimmed().isEmpty()) {
    exit_console();
    return;
  }
  command_box->setText(QString());
  show_failure(false);
  command_box->setFocus();
}

bool dbu_form::eventFilter(QObject* watched, QEvent* event) {
  // Moving the focus to the exit button drops the line in the box, a failed one included.
  if (watched == exit_button && event->type() == QEvent::FocusIn) {
    command_box->setText(QString());
    show_failure(false);
  }
  if (watched == command_box && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (!trimmed(command_box->text().toStdString()).empty()) {
          // Returning true keeps the Enter from the box and the dialog; with an empty box it is
          // passed on to the base class.
          run_command();
          return true;
        }
        break;
      case Qt::Key_Up:
      case Qt::Key_Down:
        command_box->setText(QString());
        show_failure(false);
        if (history_grid) history_grid->view()->setFocus();
        return true;
      case Qt::Key_Escape:
        on_escape();
        return true;
      default:
        break;
    }
  }
  return modal_form::eventFilter(watched, event);
}

}  // namespace balnex::maintenance::console
