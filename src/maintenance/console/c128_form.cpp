/*
 * Runs a named command table from a small modal window and lists the outcome. The name box passes
 * its text to check_name, which either lets the user go on, keeps them in the box or closes the
 * window. start() checks the name again, hands it with the window's own command_executor to
 * run_table_changes, and fills the list from the returned rows after the run has ended. An
 * exception from the run leaves start() before the list is touched, so the window stays open
 * without a success message.
 */
#include "maintenance/console/c128_form.h"

#include <QHeaderView>
#include <QTimer>

#include "maintenance/console/table_change_runner.h"
#include "shell/form_style.h"

namespace balnex::maintenance::console {

// commands_ is built without a window opener, so an OPEN line in the command table fails here.
c128_form::c128_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("Tábla-módosítások CODE-128-hoz")),
      ctx_(ctx),
      commands_(*ctx.areas) {
  QVBoxLayout* column = shell::form_column(this);
  auto* top = new shell::field_grid;
  table_box = new shell::line_box;
  table_box->set_max_length(8);
  table_box->setText(QStringLiteral("proba"));
  top->add_row(QStringLiteral("Adatfájl:"), table_box);
  column->addLayout(top);

  results = new QTableWidget(0, 4);
  results->setHorizontalHeaderLabels({QStringLiteral("Tábla-név"), QStringLiteral("Rekordok"),
                                      QStringLiteral("Művelet"), QStringLiteral("St")});
  results->setEditTriggers(QAbstractItemView::NoEditTriggers);
  results->setSelectionBehavior(QAbstractItemView::SelectRows);
  results->verticalHeader()->hide();
  results->horizontalHeader()->setStretchLastSection(false);
  results->setColumnWidth(0, 120);
  results->setColumnWidth(1, 70);
  results->setColumnWidth(2, 380);
  results->setColumnWidth(3, 40);
  results->setMinimumSize(640, 260);
  column->addWidget(results, 1);

  start_button = new QPushButton(QStringLiteral("Start"));
  exit_button = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  column->addLayout(shell::button_row({start_button, exit_button}));
  shell::style_form(this);

  table_box->add_blocking_check([this](const std::string& name) { return check_name(name); });
  connect(start_button, &QPushButton::clicked, this, [this] { start(); });
  connect(exit_button, &QPushButton::clicked, this, [this] { reject(); });
  table_box->setFocus();
}

bool c128_form::check_name(const std::string& name) {
  if (name.empty()) {
    // The zero timer puts the close off until the event loop runs again, after this check has
    // returned true to the line box.
    QTimer::singleShot(0, this, [this] { reject(); });
    return true;
  }
  if (command_table_exists(*ctx_.areas, name)) return true;
  ctx_.mb.show({.text = "Nincs " + name + ".DBF"});
  return false;
}

void c128_form::start() {
  const std::string name = table_box->value();
  if (name.empty() || !command_table_exists(*ctx_.areas, name)) {
    // Called for its effect: it shows the message for a missing table, or queues the close for an
    // empty name.
    check_name(name);
    table_box->setFocus();
    return;
  }
  const std::vector<runner_row> rows = run_table_changes(*ctx_.areas, commands_, name);
  // The rows must exist before the cells are set, because QTableWidget ignores an item outside its
  // range. The table owns the items it takes.
  results->setRowCount(int(rows.size()));
  for (int i = 0; i < int(rows.size()); ++i) {
    const runner_row& r = rows[std::size_t(i)];
    auto* count = new QTableWidgetItem(QString::number(r.records));
    count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    results->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(r.table)));
    results->setItem(i, 1, count);
    results->setItem(i, 2, new QTableWidgetItem(QString::fromStdString(r.commands)));
    results->setItem(i, 3, new QTableWidgetItem(QString::fromStdString(r.status)));
  }
  for (const runner_row& r : rows)
    for (const std::string& n : r.notices)
      ctx_.mb.show({.text = n, .title = "FIGYELEM!", .icon = mb_icon::exclamation});
  ctx_.mb.show({.text = "Sikeres konvertálás !"});
  accept();
}

}  // namespace balnex::maintenance::console
