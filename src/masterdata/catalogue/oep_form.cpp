/*
 * Shows the fund catalogue one entry at a time and can take the entry shown into the services. Two
 * tables are open for this: the boxes, the lookup and the report work on the catalogue, while the
 * services table is just the target of the take-over. The record controller does the browsing,
 * with its editing buttons hidden, and calls back into the form for Find and Print. Whatever moves
 * the catalogue's pointer outside the controller has to be followed by a refresh of the bound
 * boxes.
 */
#include "masterdata/catalogue/oep_form.h"

#include <QHBoxLayout>

#include "editing/form_refresh.h"
#include "masterdata/catalogue/catalogue_messages.h"
#include "masterdata/catalogue/catalogue_reports.h"
#include "masterdata/catalogue/catalogue_tables.h"
#include "masterdata/catalogue/lookup_form.h"
#include "masterdata/catalogue/record_bindings.h"
#include "masterdata/catalogue/service_search.h"
#include "masterdata/catalogue/service_takeover.h"
#include "routines/environment.h"
#include "routines/text_routines.h"
#include "shell/form_style.h"
#include "shell/report/report_preview.h"

namespace balnex::masterdata {

// tables_ has to exist before the two areas, which are references obtained by opening tables
// through it; it also remembers which of them to close.
oep_form::oep_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("OEP törzs")),
      ctx_(ctx),
      tables_(*ctx.areas),
      oep_(tables_.open(oep_table_path(*ctx.areas), "oep", code_tag)),
      cikkek_(tables_.open("cikkek", "cikkek", code_tag)),
      backend_(*ctx.areas) {
  // With two tables open, the one the form browses is selected explicitly.
  ctx.areas->select("oep");
  QVBoxLayout* column = shell::form_column(this);
  auto* grid = new shell::field_grid;
  // keep_leading is passed for values whose leading blank belongs to them, such as a support class
  // stored as " 50"; the other text boxes use the default.
  auto text = [this](const char* field, int width, bool keep_leading = false) {
    auto* box = new shell::line_box;
    box->set_max_length(width);
    box->bind(text_field(oep_, field, keep_leading));
    return box;
  };
  auto amount = [this](const char* field) {
    auto* box = new shell::number_box("9,999,999.99");
    box->bind(number_field(oep_, field));
    return box;
  };
  ttt = text("cikk", 9);
  cikknev = text("cikknev", 40);
  cikknev->setMinimumWidth(340);
  kisz = text("kisz", 20);
  far = amount("far");
  tbsz = text("tbsz", 3, true);
  tbsz->setMaximumWidth(50);
  tbft = amount("tbft");
  r90ft = amount("r90ft");
  afa = new shell::drop_down;
  std::vector<shell::drop_down::item> items;
  // The same text serves as stored value and as label.
  for (const char* a : xafa) items.push_back({a, a});
  afa->set_items(items);
  afa->bind(text_field(oep_, "afa", true));
  grid->add_row(QStringLiteral("TTT:"), ttt);
  grid->add_row(QStringLiteral("Megnevezés:"), cikknev);
  grid->add_row(QStringLiteral("Kategória:"), kisz);
  grid->add_row(QStringLiteral("Fogyasztói ár (Ft):"), far);
  auto* support = new QHBoxLayout;
  support->addWidget(tbsz);
  support->addWidget(tbft, 1);
  grid->add_row(QStringLiteral("Tb támogatás (%, Ft):"), support);

  rkgy = new shell::check_box(QStringLiteral("Közgyógy"));
  rhon = new shell::check_box(QStringLiteral("Honvédelmi"));
  ruba = new shell::check_box(QStringLiteral("Üzemi baleset"));
  r100 = new shell::check_box(QStringLiteral("EÜ. 100%"));
  r90 = new shell::check_box(QStringLiteral("EÜ. 90%"));
  auto* flags = new QHBoxLayout;
  // One pass binds the boxes and places them, so the order of this list is the order on screen,
  // whatever order they were created in above.
  for (auto [box, field] : {std::pair{rkgy, "rkgy"}, std::pair{rhon, "rhon"},
                            std::pair{ruba, "ruba"}, std::pair{r100, "r100"}, std::pair{r90, "r90"}}) {
    box->bind(logical_field(oep_, field));
    flags->addWidget(box);
  }
  flags->addStretch();
  grid->add_row(QStringLiteral("Jogcímek:"), flags);
  grid->add_row(QStringLiteral("Támogatás (Ft):"), r90ft);
  grid->add_row(QStringLiteral("ÁFA (%):"), afa);
  column->addLayout(grid);

  beleptetes = new QPushButton(QStringLiteral("Beléptetés"));
  beleptetes->setToolTip(QStringLiteral("A tétel felvétele a szolgáltatások közé"));
  connect(beleptetes, &QPushButton::clicked, this, [this] { take_over(); });
  column->addLayout(shell::button_row({beleptetes}));

  gomb = new editing::unigomb(backend_, *this, ctx.mb, this);
  using editing::button;
  // What stays is moving between entries, Find and Print; the take-over writes to the services,
  // not to the entry shown.
  gomb->hide_buttons(
      {button::new_record, button::modify, button::delete_record, button::save, button::undo});
  column->addWidget(gomb);
  // The controller locks every button of the form while browsing; this
  // one works while browsing.
  connect(gomb, &editing::unigomb::refreshed, this,
          [this] { beleptetes->setEnabled(!oep_.pointer().eof()); });
  shell::style_form(this);
  // Started after the refreshed signal is connected, so a refresh raised while starting already
  // sets the take-over button.
  gomb->start();
}

void oep_form::take_over() {
  // The button is disabled past the end of the table; the test here covers a call that comes
  // without a current entry all the same.
  if (oep_.pointer().eof()) return;
  // The result is compared with one case: an entry that exists already is told to the user, and
  // any other result passes without a message.
  if (take_over_entry(*ctx_.areas, oep_.pointer(), cikkek_) == takeover_result::exists)
    show_stop(ctx_.mb, takeover_exists_text, takeover_exists_title);
  // The take-over works with both tables, so the catalogue is selected again whichever area was
  // left selected.
  ctx_.areas->select("oep");
}

void oep_form::find_function() {
  store::cursor& p = oep_.pointer();
  const bool on_record = !p.eof();
  // Noted before the lookup, which browses with this same pointer and leaves it wherever the user
  // stopped.
  const std::uint32_t remembered = p.recno();
  const std::string code = oepker(this, ctx_.env, oep_);
  // A blank answer means nothing was chosen, so the form goes back to the entry it showed. After a
  // choice the pointer already stands on the chosen entry and is left there. A form that started
  // past the end has no entry to go back to.
  if (trim_both(code).empty() && on_record) p.go_to(remembered);
  // The pointer may have moved without the controller, and the boxes would otherwise still show
  // the former entry.
  editing::refresh_bound_controls(this);
}

void oep_form::print_function() {
  const report_layout layout = oep_report_layout(ctx_.env.gyfnev, ctx_.clock.today());
  // The rows are drawn from the form's own pointer, the one the boxes are bound to, and are handed
  // to the preview together with the layout.
  vector_report_rows rows = catalogue_report_rows(oep_.pointer());
  show_report(this, layout, rows, ctx_.mb);
}

void oep_form::done(int result) {
  // Both tables are closed here, before the window's own closing; the destructor of tables_ then
  // has nothing left to do.
  tables_.close();
  modal_form::done(result);
}

}  // namespace balnex::masterdata
