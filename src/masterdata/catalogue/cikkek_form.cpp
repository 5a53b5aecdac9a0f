/*
 * Edits one service record through boxes bound to the fields of area_, so the record under the
 * area's pointer is what the window shows. The price boxes come in two sets built by the same
 * method, and their checks compare against the consumer price of their own set. The unigomb gets
 * the form itself as well as the backend, and the form supplies its search, print and add-time
 * steps. Searching moves the shared pointer, after which the bound boxes must be refreshed.
 */
#include "masterdata/catalogue/cikkek_form.h"

#include <QHBoxLayout>
#include <QLabel>

#include "editing/form_refresh.h"
#include "masterdata/catalogue/catalogue_messages.h"
#include "masterdata/catalogue/catalogue_reports.h"
#include "masterdata/catalogue/code_check.h"
#include "masterdata/catalogue/lookup_form.h"
#include "masterdata/catalogue/record_bindings.h"
#include "masterdata/catalogue/service_rules.h"
#include "masterdata/catalogue/service_search.h"
#include "routines/environment.h"
#include "routines/text_routines.h"
#include "shell/form_style.h"
#include "shell/report/report_preview.h"

namespace balnex::masterdata {
namespace {

constexpr const char* amount_mask = "9,999,999.99";

QLabel* head(const QString& text) {
  auto* label = new QLabel(text);
  label->setFont(shell::form_font(shell::form_font_points, true));
  return label;
}

QHBoxLayout* pair(QWidget* a, QWidget* b) {
  auto* row = new QHBoxLayout;
  row->addWidget(a, 1);
  row->addWidget(b, 1);
  return row;
}

}  // namespace

cikkek_form::cikkek_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("Szolgáltatások")),
      ctx_(ctx),
      tables_(*ctx.areas),
      area_(tables_.open("cikkek", "cikkek", code_tag)),
      backend_(*ctx.areas) {
  // backend_ is given the work areas as a whole and not area_, so cikkek is made the current one
  // here.
  ctx.areas->select("cikkek");
  QVBoxLayout* column = shell::form_column(this);
  auto* grid = new shell::field_grid;

  ttt = new shell::line_box;
  ttt->set_mask("999999999");
  ttt->bind(text_field(area_, "cikk"));
  ttt->add_blocking_check([this](const std::string& v) { return code_acceptable(v); });
  ttt->setEnabled(false);  // only while a new service is added
  cikknev = new shell::line_box;
  cikknev->set_max_length(40);
  cikknev->setMinimumWidth(340);
  cikknev->bind(text_field(area_, "cikknev"));
  kisz = new shell::line_box;
  kisz->set_max_length(20);
  kisz->bind(text_field(area_, "kisz"));
  grid->add_row(QStringLiteral("TTT:"), ttt);
  grid->add_row(QStringLiteral("Megnevezés:"), cikknev);
  grid->add_row(QStringLiteral("Kategória:"), kisz);

  // The prefix goes before each field name: the first set binds far and tbar, the second rfar and
  // rtbar.
  current = make_set("");
  old = make_set("r");
  grid->add_row(QString(), pair(head(QStringLiteral("Aktuális árak")), head(QStringLiteral("Régi árak"))));
  grid->add_row(QStringLiteral("Fogyasztói ár (Ft):"), pair(current.far, old.far));
  grid->add_row(QStringLiteral("TB ár (Ft):"), pair(current.tbar, old.tbar));
  auto support_row = [](const price_set& s) {
    auto* row = new QHBoxLayout;
    row->addWidget(s.tbsz);
    row->addWidget(s.tbft, 1);
    return row;
  };
  auto* support = new QHBoxLayout;
  support->addLayout(support_row(current), 1);
  support->addLayout(support_row(old), 1);
  grid->add_row(QStringLiteral("Tb támogatás (%, Ft):"), support);
  grid->add_row(QStringLiteral("EÜ. 100% Támogatás (Ft):"), pair(current.r100ft, old.r100ft));
  grid->add_row(QStringLiteral("EÜ. 90% Támogatás (Ft):"), pair(current.r90ft, old.r90ft));
  grid->add_row(QStringLiteral("ÁFA (%):"), pair(current.afa, old.afa));

  erv = new shell::date_box(ctx);
  erv->bind(date_field(area_, "erv"));
  grid->add_row(QStringLiteral("Árvált dátuma:"), erv);

  rhon = new shell::check_box(QStringLiteral("Honvédelem"));
  rkgy = new shell::check_box(QStringLiteral("Közgyógy"));
  ruba = new shell::check_box(QStringLiteral("Üzemi baleset"));
  r100 = new shell::check_box(QStringLiteral("EÜ. 100%"));
  r90 = new shell::check_box(QStringLiteral("EÜ. 90%"));
  auto* flags = new QHBoxLayout;
  for (auto [box, field] : {std::pair{rhon, "rhon"}, std::pair{rkgy, "rkgy"},
                            std::pair{ruba, "ruba"}, std::pair{r100, "r100"}, std::pair{r90, "r90"}}) {
    box->bind(logical_field(area_, field));
    flags->addWidget(box);
  }
  flags->addStretch();
  grid->add_row(QStringLiteral("Jogcímek:"), flags);
  column->addLayout(grid);

  // Down the current set, then down the old one.
  std::vector<QWidget*> order = {ttt, cikknev, kisz};
  for (const price_set* s : {&current, &old})
    order.insert(order.end(), {s->far, s->tbar, s->tbsz, s->tbft, s->r100ft, s->r90ft, s->afa});
  order.insert(order.end(), {erv, rhon, rkgy, ruba, r100, r90});
  // Links each box to the one before it, so the sequence of the vector is the whole tab order; a
  // new box must be inserted there to take its place in it.
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

  gomb = new editing::unigomb(backend_, *this, ctx.mb, this);
  column->addWidget(gomb);
  shell::style_form(this);
  // Comes last, when all boxes exist and are bound.
  gomb->start();
}

// Builds and binds one column of price boxes. The checks live on in the boxes after this method
// returns, so they capture far_field by value; the amount helper may hold p by reference because
// it is used only in here.
cikkek_form::price_set cikkek_form::make_set(const char* prefix) {
  const std::string p(prefix);
  const std::string far_field = p + "far";
  price_set s;
  auto amount = [this, &p](const char* name) {
    auto* box = new shell::number_box(amount_mask);
    box->bind(number_field(area_, p + name));
    return box;
  };
  s.far = amount("far");
  s.far->add_blocking_check([](const Decimal& v) { return consumer_price_ok(v); });
  s.tbar = amount("tbar");
  // The consumer price is looked up each time the check runs, from the record and not from the far
  // box. In the old set the comparison is with rfar, so the two sets never limit each other.
  s.tbar->add_blocking_check(
      [this, far_field](const Decimal& v) { return tb_price_ok(v, price_of(far_field.c_str())); });
  s.tbft = amount("tbft");
  // The old set's amounts are named after the current ones with an "r".
  s.r100ft = amount("r100ft");
  // With prefix "r" this binds rr90ft, a doubled letter because the current field's name already
  // starts with one.
  s.r90ft = amount("r90ft");
  for (shell::number_box* box : {s.tbft, s.r100ft, s.r90ft})
    box->add_blocking_check([this, far_field](const Decimal& v) {
      return support_amount_ok(v, price_of(far_field.c_str()));
    });
  s.tbsz = new shell::line_box;
  s.tbsz->set_upper(true);
  s.tbsz->set_max_length(3);
  s.tbsz->setMaximumWidth(50);
  s.tbsz->bind(text_field(area_, p + "tbsz", true));
  // The message is shown before false is returned, so the user learns why the box refuses the
  // value.
  s.tbsz->add_blocking_check([this](const std::string& v) {
    if (support_class_known(v)) return true;
    show_stop(ctx_.mb, unknown_support_class_text);
    return false;
  });
  s.afa = new shell::drop_down;
  std::vector<shell::drop_down::item> items;
  // The same string serves as both parts of the item.
  for (const char* a : xafa) items.push_back({a, a});
  s.afa->set_items(items);
  s.afa->bind(text_field(area_, p + "afa", true));
  return s;
}

// Gives zero at end of file or when the field has no value, so the checks that call it need no
// case for a missing record.
Decimal cikkek_form::price_of(const char* field) {
  store::cursor& p = area_.pointer();
  return p.eof() ? Decimal{} : p.number(field).value_or(Decimal{});
}

// A code of the wrong form is refused without a message and before the table is searched. A
// well-formed one is looked up under code_tag, and a duplicate is refused with a message.
bool cikkek_form::code_acceptable(const std::string& code) {
  // A code is nine digits; the mask lets no other character in.
  if (!is_service_code(code)) return false;
  store::cursor& p = area_.pointer();
  const bool held = code_held_by_other(p, code_tag, "cikk", code);
  // Set before the result is examined, so the pointer is in name order whether the code is
  // accepted or refused as a duplicate.
  p.set_order(name_tag);
  if (held) {
    show_stop(ctx_.mb, existing_ttt_text);
    return false;
  }
  return true;
}

// The search works on the form's own area and may leave the pointer elsewhere, so the position is
// noted before the call. For example, if the form stood on record 12 and the search returns only
// blanks, the pointer goes back to 12; if it returns a code, the pointer stays where the search
// left it.
void cikkek_form::find_function() {
  store::cursor& p = area_.pointer();
  // At end of file there is no record to return to, so recno() is then not used.
  const bool on_record = !p.eof();
  const std::uint32_t remembered = p.recno();
  const std::string code = cikker(this, ctx_.env, area_);
  if (trim_both(code).empty() && on_record) p.go_to(remembered);
  // Needed on both paths, since the boxes show the pointer's record.
  editing::refresh_bound_controls(this);
}

// Lifts the lock that the constructor puts on the code box.
void cikkek_form::set_etc_control() { ttt->setEnabled(true); }

void cikkek_form::print_function() {
  const report_layout layout = service_report_layout(ctx_.env.gyfnev, ctx_.clock.today());
  // The rows follow the order the pointer has at this moment, so the same list can print by code
  // or, once code_acceptable() has looked up a code, by name.
  vector_report_rows rows = catalogue_report_rows(area_.pointer());
  show_report(this, layout, rows, ctx_.mb);
}

// The tables are closed before the base class ends the dialog, whatever the result, so they do not
// stay open until the form object is destroyed.
void cikkek_form::done(int result) {
  tables_.close();
  modal_form::done(result);
}

}  // namespace balnex::masterdata
