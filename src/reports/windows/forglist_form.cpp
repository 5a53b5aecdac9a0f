/*
 * Builds the filter window of the prescription list and turns its boxes into a printed report. The
 * boxes are bound to filters_ and title_value_, so the user's entries land there without further
 * code; the service box is the exception and reaches filters_ through choose_service(). print()
 * completes the filters, selects rows from forg and forgtet, reshapes them for printing and hands
 * them to present. The tables opened in the constructor stay open until done(), and
 * open_forglist() turns a failure to open them into a message.
 */
#include "reports/windows/forglist_form.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <stdexcept>

#include "masterdata/catalogue/lookup_form.h"
#include "masterdata/catalogue/service_search.h"
#include "reports/prescription_list/forglist_report.h"
#include "reports/prescription_list/forglist_selection.h"
#include "reports/prescription_list/forglist_totals.h"
#include "reports/windows/statement_form_parts.h"
#include "routines/environment.h"
#include "routines/text_routines.h"
#include "shell/leave_guard.h"
#include "shell/report/report_preview.h"
#include "store/cursor/cursor.h"

namespace balnex::reports {

namespace {

void tell(message_box& mb, std::string text, mb_icon icon) {
  mb.show({std::move(text), "", icon, mb_buttons::ok, 1});
}

}  // namespace

// The tables are opened first because the rest of the constructor reads them: the starting filters
// come from ceg and the list of places from forghely. The boxes are bound to members of this form,
// so those members must keep their addresses while the window lives.
forglist_form::forglist_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("Nyomtatás")), ctx_(ctx), tables_(*ctx.areas) {
  present = [this](const report_layout& layout, report_row_source& rows) {
    show_report(this, layout, rows, ctx_.mb);
  };
  tables_.open("forg", "forg", "sorszam");
  tables_.open("forgtet", "forgtet", "sorszam");
  tables_.open("cikkek", "cikkek", std::string(masterdata::code_tag));
  tables_.open("forghely", "forghely", "forghely");
  tables_.open("ceg", "ceg", "");
  {
    // The inner block ends the cursor on ceg as soon as the date is read. A ceg table without a
    // record and a blank tbzar both lead to the empty date, which forglist_start_filters must
    // therefore accept.
    store::cursor company(tables_.areas().area("ceg").table());
    filters_ = forglist_start_filters(company.go_top() ? company.date("tbzar").value_or(Date{})
                                                       : Date{});
  }

  const QFontMetrics metrics(shell::form_font());
  from = statement_date_box(ctx, filters_.from);
  to = statement_date_box(ctx, filters_.to);
  place = new shell::drop_down;
  fill_places();
  place->bind(shell::bind_variable(filters_.forghely));
  title = new shell::drop_down;
  std::vector<shell::drop_down::item> titles{{"", ""}};
  // The stored value is the position in xjogcim plus one, which keeps "" free for every title. The
  // third entry is stored as "3"; print() turns it into jog 3 and reads the name back from
  // xjogcim[2]. Changing the offset here means changing it there too.
  for (std::size_t i = 0; i < xjogcim.size(); ++i) titles.push_back({xjogcim[i], std::to_string(i + 1)});
  title->set_items(titles);
  title->bind(shell::bind_variable(title_value_));
  bno = new shell::line_box;
  bno->set_max_length(5);
  // Six wide letters are measured for a box of five characters, so that even five of the widest
  // fit beside the frame.
  bno->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("WWWWWW")) + 16);
  bno->bind(shell::bind_variable(filters_.bno));
  service = new shell::line_box;
  service->set_max_length(40);
  service->setMinimumWidth(metrics.averageCharWidth() * 40);
  // This box is not bound to a filter, since its text has to go through the lookup first. Leaving
  // it runs choose_service(), which sets both service_text and cikk.
  connect(service, &shell::line_box::left, this, [this] { choose_service(); });
  afa = new shell::drop_down;
  std::vector<shell::drop_down::item> classes{{"", ""}};
  for (const char* a : xafa) classes.push_back({a, a});
  afa->set_items(classes);
  afa->bind(shell::bind_variable(filters_.afa));
  taj = new shell::line_box;
  taj->set_max_length(20);
  taj->setMaximumWidth(metrics.averageCharWidth() * 22);
  taj->bind(shell::bind_variable(filters_.taj));
  taj->add_blocking_check([this](const std::string& v) { return forglist_taj_leave(ctx_.mb, v); });
  corrections = new shell::check_box(QStringLiteral("Korrekciós tételek"));
  corrections->bind(shell::bind_variable(filters_.corrections_only));
  totals_only = new shell::check_box(QStringLiteral("Csak ősszesítés jogcímenként, \nszolgáltatásonként"));
  totals_only->bind(shell::bind_variable(filters_.totals_only));

  auto* grid = new shell::field_grid;
  grid->add_row(QStringLiteral("Időszak"), date_range(from, to));
  grid->add_row(QStringLiteral("Forgalmazói hely"), place);
  grid->add_row(QStringLiteral("Jogcím"), title);
  grid->add_row(QStringLiteral("BNO"), bno);
  grid->add_row(QStringLiteral("Szolgáltatás"), service);
  auto* vat = new QHBoxLayout;
  vat->addWidget(afa);
  vat->addWidget(new QLabel(QStringLiteral("%")));
  vat->addStretch(1);
  grid->add_row(QStringLiteral("ÁFA"), vat);
  grid->add_row(QStringLiteral("TAJ"), taj);
  grid->add_wide(corrections);
  grid->add_wide(totals_only);
  QVBoxLayout* column = shell::form_column(this);
  column->addLayout(grid);
  print_button = new QPushButton(QStringLiteral("Nyomtatás"));
  exit_button = new QPushButton(QStringLiteral("Kilépés"));
  // Without the exemption, the blocking check of the TAJ box could keep the user from reaching
  // "Kilépés" with a bad number in the box.
  shell::leave_guard::exempt(exit_button);
  connect(exit_button, &QPushButton::clicked, this, &QDialog::reject);
  connect(print_button, &QPushButton::clicked, this, [this] { print(); });
  column->addLayout(shell::button_row({print_button, exit_button}));
  // Leaving the corrections box goes to the totals box, and on to the
  // print button; Up goes back as everywhere.
  QWidget* const order[] = {from, to, place, title, bno, service, afa, taj, corrections,
                                  totals_only, print_button, exit_button};
  // Starts at 1 because a step links a widget to the one before it: the twelve widgets need eleven
  // links. A new box has to be put into the array at its place on the form.
  for (std::size_t i = 1; i < std::size(order); ++i)
    QWidget::setTabOrder(order[i - 1], order[i]);
  shell::style_form(this);
  from->setFocus();
}

void forglist_form::fill_places() {
  std::vector<shell::drop_down::item> items{{"", ""}};
  // Walks forghely in the order of its key, so the list appears in key order and not by name. The
  // user sees forgnev while the filter receives forghely; the blank first item stands for every
  // place.
  store::cursor walk(tables_.areas().area("forghely").table());
  walk.set_order("forghely");
  for (bool on = walk.go_top(); on; on = walk.skip(1))
    items.push_back({walk.text("forgnev"), walk.text("forghely")});
  place->set_items(items);
}

void forglist_form::choose_service() {
  // The old code is dropped before anything else, so that no path through here can leave a code
  // belonging to an earlier text.
  filters_.cikk.clear();
  const std::string typed(trim_both(service->value()));
  filters_.service_text = typed;
  if (typed.empty()) return;
  store::work_area& cikkek = tables_.areas().area("cikkek");
  // The lookup searches by name, so the order is switched for it and set back to the code order at
  // the end, which is how the constructor opened the table. The return for an empty text comes
  // before the switch and needs no restoring.
  cikkek.pointer().set_order(masterdata::name_tag);
  filters_.cikk = std::string(trim_both(masterdata::cikker(this, ctx_.env, cikkek, typed)));
  // The box shows the service the lookup stopped on, chosen or not.
  if (!cikkek.pointer().eof()) service->set_value(std::string(trim_right(cikkek.pointer().text("cikknev"))));
  // Read again because the line above may have replaced the typed beginning with the full name
  // from cikkek; the filter has to agree with what the box shows.
  filters_.service_text = service->value();
  cikkek.pointer().set_order(masterdata::code_tag);
}

void forglist_form::print() {
  // The box stores either "" or a number written by the constructor, so std::stoi has digits to
  // read. 0 means every title.
  filters_.jog = title_value_.empty() ? 0 : std::stoi(title_value_);
  // The service box's text counts as it stands: a name cleared by hand
  // after a lookup asks for every service again.
  if (trim_both(service->value()).empty()) {
    filters_.service_text.clear();
    filters_.cikk.clear();
  }
  // The whole way from selection to preview is inside the try, so a failure in any step becomes a
  // message and the window stays open with its filters for another attempt.
  try {
    store::work_areas& areas = tables_.areas();
    std::vector<forglist_row> lista =
        select_forglist(areas.area("forg").table(), areas.area("forgtet").table(), filters_);
    if (lista.empty()) {
      tell(ctx_.mb, std::string(forglist_nothing_text), mb_icon::exclamation);
      from->setFocus();
      return;
    }
    // The heading takes the place's shown name, not the key the filter holds. For jog 0 the title
    // stays blank, which also keeps the index jog - 1 from going below zero.
    forglist_heading heading{ctx_.env.gyfnev, ctx_.clock.today(), place->currentText().toStdString(),
                             filters_.jog == 0 ? std::string() : xjogcim[static_cast<std::size_t>(filters_.jog - 1)]};
    // lista is moved into the print rows and must not be used afterwards. rows lives only until
    // the end of this block and is passed by reference, so whatever is put into present has to be
    // finished with it when it returns.
    vector_report_rows rows = forglist_report_rows(forglist_print_rows(std::move(lista), filters_.totals_only));
    present(forglist_report_layout(filters_, heading), rows);
  } catch (const std::exception& e) {
    tell(ctx_.mb, std::string("A vényforgalmi lista nem készíthető el:\n") + e.what(), mb_icon::stop);
  }
  from->setFocus();
}

// Qt's accept() and reject() both end in done(), so closing the tables here covers either way out
// of the window.
void forglist_form::done(int result) {
  tables_.close();
  modal_form::done(result);
}

// The constructor opens the tables, so a store_error from there arrives before any window is
// shown. The caller then gets Rejected, the same value as after "Kilépés".
int open_forglist(QWidget* parent, shell::form_context& ctx) {
  try {
    forglist_form form(parent, ctx);
    return form.exec();
  } catch (const store::store_error& e) {
    // A table that cannot be opened (a drive gone, exclusive use elsewhere).
    tell(ctx.mb, std::string("A vényforgalmi lista táblái nem nyithatók meg:\n") + e.what(),
         mb_icon::stop);
    return QDialog::Rejected;
  }
}

}  // namespace balnex::reports
