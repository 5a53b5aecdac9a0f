/*
 * One window serves both tables, and the kind decides its title and how many amounts stand beside
 * the list. Search box, list and amounts all work on the caller's pointer: a search moves it, the
 * list is refreshed from it, and the amounts are then worked out from the record it stands on.
 * Choosing a row stores the code and closes the window, and the two functions at the end run the
 * window and hand that code back.
 */
#include "masterdata/catalogue/lookup_form.h"

#include <QHBoxLayout>
#include <QTableView>

#include "masterdata/catalogue/catalogue_columns.h"
#include "masterdata/catalogue/service_rules.h"
#include "masterdata/catalogue/service_search.h"
#include "shell/form_style.h"

namespace balnex::masterdata {
namespace {

QLineEdit* amount_box() {
  auto* box = new QLineEdit;
  box->setReadOnly(true);
  // The box shows a result, so the keyboard passes it by.
  box->setFocusPolicy(Qt::NoFocus);
  box->setAlignment(Qt::AlignRight);
  box->setMaximumWidth(130);
  return box;
}

QString on_screen(Decimal d) { return QString::fromStdString(d.to_screen(2)); }

}  // namespace

lookup_form::lookup_form(QWidget* parent, environment& env, store::work_area& table,
                         lookup_kind kind)
    : modal_form(parent, kind == lookup_kind::services ? QStringLiteral("Keresés - Szolgáltatások")
                                                       : QStringLiteral("Keresés - OEP törzs")),
      env_(env),
      table_(table),
      kind_(kind) {
  QVBoxLayout* column = shell::form_column(this);
  auto* top = new shell::field_grid;
  search = new shell::line_box;
  search->set_max_length(40);
  top->add_row(QStringLiteral("Keresés:"), search);
  column->addLayout(top);

  auto* middle = new QHBoxLayout;
  list = new shell::cursor_grid(table.pointer(), catalogue_columns());
  list->set_current_column(name_column);
  list->setMinimumSize(520, 300);
  middle->addWidget(list, 1);
  auto* side = new shell::field_grid;
  // The order matters: show_amounts fills the boxes by index, so a caption added or moved here
  // needs the same change there.
  const std::vector<QString> captions =
      kind == lookup_kind::services
          ? std::vector<QString>{QStringLiteral("Bruttó fogy. ár:"), QStringLiteral("TB %:"),
                                 QStringLiteral("Bruttó tér. díj:"), QStringLiteral("Bruttó TB tám.:"),
                                 QStringLiteral("Nettó fogy. ár:"), QStringLiteral("Nettó tér. díj:"),
                                 QStringLiteral("Nettó TB tám.:")}
          : std::vector<QString>{QStringLiteral("Fogyasztói ár:"), QStringLiteral("TB %:"),
                                 QStringLiteral("Térítési díj:"), QStringLiteral("TB támogatás:")};
  for (const QString& caption : captions) {
    amounts.push_back(amount_box());
    side->add_row(caption, amounts.back());
  }
  auto* side_column = new QVBoxLayout;
  side_column->addLayout(side);
  side_column->addStretch();
  middle->addLayout(side_column);
  column->addLayout(middle);
  shell::style_form(this);

  // textEdited is raised by the user's typing and not by setText, so text set by the program
  // starts no search.
  connect(search, &QLineEdit::textEdited, this, [this] { search_now(); });
  connect(search, &shell::text_entry::left, this, [this] { search_now(); });
  connect(list, &shell::cursor_grid::current_row_changed, this, [this] { show_amounts(); });
  // Enter answers from whichever column is current, while a double click outside the name column
  // does nothing.
  connect(list, &shell::cursor_grid::row_activated, this, [this](int on, bool by_double_click) {
    if (!by_double_click || on == name_column) choose(on);
  });
  // The list is refreshed before the amounts, since they depend on its current row. Focus then
  // goes to the list, so Esc pressed straight after opening counts as Esc from the name column.
  list->refresh();
  show_amounts();
  list->setFocus();
}

void lookup_form::search_now() {
  // The pointer moves first; the list and the amounts follow it.
  seek_in_current_order(table_.pointer(), search->value());
  list->refresh();
  show_amounts();
}

void lookup_form::choose(int column) {
  store::cursor& p = table_.pointer();
  // Without a record there is nothing to answer, and the window stays open.
  if (p.eof()) return;
  chosen_ = p.text("cikk");
  // From another column the code is still answered through chosen_, but the environment keeps the
  // code and name it had.
  if (column == name_column) {
    env_.cikk = chosen_;
    env_.cikknev = p.text("cikknev");
  }
  accept();
}

void lookup_form::on_escape() {
  // Esc in the search box, or from another column, closes the window without touching the
  // environment. chosen_ is still blank here, because choosing a row closes the window at once.
  if (focusWidget() == list->view() && list->current_column() == name_column) {
    env_.cikk.clear();
    env_.cikknev.clear();
  }
  reject();
}

// The figures of the selected row, or none: a row the list does not show
// as selected is not the one the user would take.
void lookup_form::show_amounts() {
  store::cursor& p = table_.pointer();
  if (list->rows().current_row() < 0 || p.eof()) {
    for (QLineEdit* box : amounts) box->clear();
    return;
  }
  // Read from the record itself, so the class reaches the calculation untrimmed, with a leading
  // blank if it was stored with one.
  const std::string afa = p.record().text("afa");
  // Gross and net figures are derived from the price, the support amount and the class; a missing
  // price or support counts as zero.
  const service_amounts a =
      amounts_of(p.number("far").value_or(Decimal{}), p.number("tbft").value_or(Decimal{}), afa);
  const QString tbsz = QString::fromStdString(p.text("tbsz"));
  amounts[0]->setText(on_screen(a.gross_price));
  amounts[1]->setText(tbsz);
  amounts[2]->setText(on_screen(a.gross_copayment));
  amounts[3]->setText(on_screen(a.gross_support));
  // The fund catalogue's window has four boxes, so indexes 4 to 6 exist for the services alone.
  if (kind_ == lookup_kind::services) {
    amounts[4]->setText(on_screen(a.net_price));
    amounts[5]->setText(on_screen(a.net_copayment));
    amounts[6]->setText(on_screen(a.net_support));
  }
}

std::string cikker(QWidget* parent, environment& env, store::work_area& cikkek,
                   std::string_view text) {
  // This moves the caller's pointer even when no window follows, so the name below is read from
  // the record found.
  const search_start start = position_lookup(cikkek.pointer(), text);
  if (start.answer_at_once) {
    // Answered as from the name column, so that m.cikk never names an
    // earlier service than the one answered.
    env.cikk = start.code;
    env.cikknev = cikkek.pointer().text("cikknev");
    return start.code;
  }
  // exec returns once the window is closed, and the code is copied out before the form goes out of
  // scope.
  lookup_form form(parent, env, cikkek, lookup_kind::services);
  form.exec();
  return form.chosen();
}

std::string oepker(QWidget* parent, environment& env, store::work_area& oep) {
  lookup_form form(parent, env, oep, lookup_kind::fund_catalogue);
  form.exec();
  return form.chosen();
}

}  // namespace balnex::masterdata
