// proba_form: a small record-editing form over the proba table, built as
// the program's forms are: the kit's boxes bound to the fields, a grid of
// the records, a read-only total box built disabled, and the controller
// under them. Its hooks are the test's to set.
#pragma once

#include <QLabel>
#include <functional>
#include <memory>

#include "editing/edit_hooks.h"
#include "editing/store_backend.h"
#include "editing/unigomb.h"
#include "proba_database.h"
#include "shell/check_box.h"
#include "shell/date_box.h"
#include "shell/form_style.h"
#include "shell/cursor_grid.h"
#include "shell/cursor_rows.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"
#include "shell/number_box.h"

namespace balnex::editing::testing {

// Puts real boxes, a grid and a unigomb over one table, so that the edit cycle can be run through
// the screen. The boxes read and write the database's main pointer through their bindings, and the
// grid is built on the same pointer. The form is also the edit_hooks object handed to unigomb, and
// it passes each hook on to a std::function that the test may set. The constructor's order
// matters: the boxes and the grid come first, then unigomb, and start() last.
class proba_form final : public shell::modal_form, public edit_hooks {
 public:
  proba_form(proba_database& db, shell::form_context& ctx)
      : modal_form(nullptr, QStringLiteral("Próba törzs – tételek")),
        data_(db),
        backend_(*db.session->areas) {
    QVBoxLayout* column = shell::form_column(this);
    auto* grid = new shell::field_grid;
    kod = new shell::line_box;
    kod->set_upper(true);
    // The limits of 6 here and 30 for nev are the widths of the table's fields.
    kod->set_max_length(6);
    kod->bind(text_field("kod"));
    nev = new shell::line_box;
    nev->set_max_length(30);
    nev->bind(text_field("nev"));
    datum = new shell::date_box(ctx);
    // An empty date in the record and end of file both read as a default Date, so the box has a
    // value to show in either case.
    datum->bind(shell::bind_functions<Date>(
        [this] { return on_record() ? pointer().date("datum").value_or(Date{}) : Date{}; },
        [this](const Date& d) { pointer().replace_date("datum", d); }));
    osszeg = new shell::number_box("9,999,999.99");
    osszeg->bind(shell::bind_functions<Decimal>(
        [this] { return on_record() ? pointer().number("osszeg").value_or(Decimal{}) : Decimal{}; },
        [this](const Decimal& v) { (void)pointer().replace_number("osszeg", v); }));
    osszeg->setEnabled(false);  // a total the form computes, never typed
    aktiv = new shell::check_box(QStringLiteral("Aktív tétel"));
    aktiv->bind(shell::bind_functions<bool>(
        [this] { return on_record() && pointer().logical("aktiv"); },
        [this](const bool& on) { pointer().replace_logical("aktiv", on); }));
    grid->add_row(QStringLiteral("Kód:"), kod);
    grid->add_row(QStringLiteral("Megnevezés:"), nev);
    grid->add_row(QStringLiteral("Dátum:"), datum);
    grid->add_row(QStringLiteral("Összeg:"), osszeg);
    grid->add_row(QString(), aktiv);
    column->addLayout(grid);
    // The condition is true only while browsing. The grid is built before unigomb exists, so the
    // null test covers calls made until gomb is set.
    list = new shell::cursor_grid(
        db.proba().pointer(), {{"Kód", "kod", 8}, {"Megnevezés", "nev", 28}},
        [this] { return gomb != nullptr && gomb->state() == edit_state::browse; });
    list->setMinimumHeight(140);
    column->addWidget(list);
    gomb = new unigomb(backend_, *this, ctx.mb, this);
    column->addWidget(gomb);
    // When the current row changes, the controller checks its move buttons and the two text boxes
    // are read again from the new record.
    connect(list, &shell::cursor_grid::current_row_changed, this, [this] {
      // During an edit the row change is ignored, so the boxes are not read again in the middle of
      // typing.
      if (gomb->state() != edit_state::browse) return;
      gomb->controller().aaaa_checkmovebutton();
      for (shell::line_box* b : {kod, nev}) b->refresh();
    });
    // The grid shows a typed key at once, in its place in the order.
    for (shell::line_box* b : {kod, nev})
      connect(b, &shell::text_entry::left, list, &shell::cursor_grid::refresh);
    // Comes when the controls are in the layout, the signals are connected and osszeg has been
    // disabled, so the controller starts on the finished form.
    gomb->start();
  }

  // ---- Hooks: each answers or acts as the test sets ----
  std::function<bool()> on_append_before, on_append_after, on_modify_before, on_modify_after,
      on_delete;
  // on_etc runs from the hook that New calls, and on_etc2 from the one that Modify calls.
  std::function<void()> on_find, on_print, on_etc, on_etc2;

  bool modify_before_function() override { return answer(on_modify_before); }
  bool modify_after_function() override { return answer(on_modify_after); }
  bool append_before_function() override { return answer(on_append_before); }
  bool append_after_function() override { return answer(on_append_after); }
  bool delete_function() override { return answer(on_delete); }
  void find_function() override { act(on_find); }
  void print_function() override { act(on_print); }
  void set_etc_control() override { act(on_etc); }
  void set_etc_control2() override { act(on_etc2); }

  store::cursor& pointer() { return data_.pointer(); }

  shell::line_box* kod = nullptr;
  shell::line_box* nev = nullptr;
  shell::date_box* datum = nullptr;
  shell::number_box* osszeg = nullptr;
  shell::check_box* aktiv = nullptr;
  shell::cursor_grid* list = nullptr;
  // Null until the constructor has nearly finished; the grid's condition relies on that.
  unigomb* gomb = nullptr;

 private:
  // A hook that the test leaves unset agrees, so an edit goes through unless the test refuses it;
  // an unset action does nothing.
  static bool answer(const std::function<bool()>& f) { return !f || f(); }
  static void act(const std::function<void()>& f) {
    if (f) f();
  }
  // Guards the reads in the bindings: at end of file they give an empty value and do not touch the
  // record. The writes have no such guard.
  bool on_record() { return !pointer().eof(); }
  // The lambdas keep the pointer and not a copy of the name, so the argument must outlive the
  // binding, as the string literals used here do.
  std::unique_ptr<shell::binding<std::string>> text_field(const char* field) {
    return shell::bind_functions<std::string>(
        [this, field] { return on_record() ? pointer().text(field) : std::string(); },
        [this, field](const std::string& v) { pointer().replace_text(field, v); });
  }

  // Held by reference, so the database and its session must outlive the form.
  proba_database& data_;
  store_backend backend_;
};

}  // namespace balnex::editing::testing
