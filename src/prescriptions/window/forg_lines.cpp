// The prescription form's line area: adding, counting and deleting the
// service lines, and their occasions.
#include <QApplication>
#include <QKeyEvent>

#include "masterdata/catalogue/lookup_form.h"
#include "prescriptions/admissibility.h"
#include "prescriptions/count_limits.h"
#include "prescriptions/occasion_rows.h"
#include "prescriptions/rx_rows.h"
#include "prescriptions/totals.h"
#include "prescriptions/window/forg_form.h"
#include "routines/text_routines.h"

namespace balnex::prescriptions {
namespace {

// Adapts a plain function to the service_chooser interface, so that service_name_leave can hand
// leave_service_name a lambda that opens the lookup.
class function_chooser final : public service_chooser {
 public:
  explicit function_chooser(std::function<std::string(std::string_view)> choose)
      : choose_(std::move(choose)) {}
  std::string choose(std::string_view typed) override { return choose_(typed); }

 private:
  std::function<std::string(std::string_view)> choose_;
};

// The cast holds only for key events, so callers test the event type first; Qt delivers
// ShortcutOverride as a QKeyEvent too.
bool is_escape(const QEvent* event) {
  return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

}  // namespace

// Connects the boxes, buttons and grid to the steps below, so all of them must exist by now. A
// blocking check that returns false refuses the leave; settled_accepted is a warning check and
// cannot refuse.
void forg_form::wire_lines() {
  cikknev->add_blocking_check([this](const std::string& v) { return service_name_leave(v); });
  for (shell::number_box* box : {fmenny, menny})
    box->add_enter_hook([this](shell::text_entry&) { count_box_entered(); });
  fmenny->add_blocking_check([this](const Decimal& v) { return prescribed_leave(v); });
  menny->add_blocking_check([this](const Decimal& v) { return settled_leave(v); });
  menny->add_warning_check([this](const Decimal& v) { settled_accepted(v); });
  for (QWidget* box : std::initializer_list<QWidget*>{cikknev, fmenny, menny})
    box->installEventFilter(this);  // Esc abandons the line's typing

  connect(felvitel, &QPushButton::clicked, this, [this] { add_line(); });
  connect(legutobbi, &QPushButton::clicked, this, [this] { last_used_line_click(); });
  connect(torles, &QPushButton::clicked, this, [this] { delete_current_line(); });
  connect(lines, &shell::cursor_grid::current_row_changed, this, [this] { show_line(); });
  connect(lines, &shell::cursor_grid::row_activated, this, [this] { type_counts_of_current(); });
  connect(lines, &line_grid::treatments_clicked, this, [this] { open_occasions(false); });
  connect(lines, &line_grid::right_clicked, this, [this] { open_occasions(true); });
  // The typing's boxes close once the focus has left them for good.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // settled_accepted ends the typing but leaves the boxes enabled, and this is where they get
    // closed. Focus lost to another window, such as a message or the lookup, does not count as
    // leaving them.
    if (typing_ != line_typing::none || now == nullptr || now->window() != this) return;
    if (now == cikknev || now == fmenny || now == menny) return;
    if (cikknev->isEnabled() || fmenny->isEnabled() || menny->isEnabled()) end_typing();
  });
}

// Qt offers a key as ShortcutOverride before matching shortcuts. Accepting it there makes the same
// Esc arrive as an ordinary KeyPress, and that second event abandons the typing.
bool forg_form::line_event(QObject* watched, QEvent* event) {
  if (watched != cikknev && watched != fmenny && watched != menny) return false;
  if (event->type() == QEvent::ShortcutOverride && is_escape(event)) {
    event->accept();  // this Esc is the box's, not the controller's Undo
    return true;
  }
  if (event->type() == QEvent::KeyPress && is_escape(event)) {
    abandon_typing();
    return true;
  }
  return false;
}

// The null test covers calls made before the grid has been built.
bool forg_form::on_line() { return lines != nullptr && line_pointer_->in_scope(); }

int forg_form::line_menny() {
  if (!on_line()) return 0;
  return stored_count(forgtet_area_->table(), line_pointer_->recno(), "menny");
}

// The lines of the prescription now shown.
void forg_form::follow_prescription() {
  if (lines == nullptr) return;
  const std::string key =
      on_record() ? std::string(forg_area_->pointer().record().raw("sorszam")) : std::string();
  // With the same serial and the pointer still in scope the current line is kept, so a mere
  // refresh does not throw the user back to the first line. Otherwise both cursors take the new
  // key, since the grid reads through the two of them.
  if (trim_right(key) != line_pointer_->key() || !line_pointer_->in_scope()) {
    line_pointer_->set_key(key);
    line_walker_scope_->set_key(key);
    line_pointer_->go_top();
  }
  show_line();
  show_record_values();
}

void forg_form::show_line() {
  if (lines == nullptr) return;
  for (shell::line_box* box : {cikk, cikknev}) box->refresh();
  for (shell::number_box* box : {fmenny, menny}) box->refresh();
  lines->refresh();
  // While a line is typed the button stays as begin_typing left it. At other times in an edit it
  // follows the stored count: menny 0 disables it, menny 3 enables it. In browse state nothing is
  // changed here.
  if (gomb != nullptr && gomb->state() != editing::edit_state::browse &&
      typing_ == line_typing::none)
    lines->treatments()->setEnabled(on_line() && line_menny() != 0);
}

// The service name opens only for an added line; the other kinds already have their service.
// typing_ is set before show_line, which would otherwise enable the treatments button again from
// the stored count.
void forg_form::begin_typing(line_typing kind, QWidget* focus_to) {
  typing_ = kind;
  counts_accepted_ = false;
  lines->treatments()->setEnabled(false);
  cikknev->setEnabled(kind == line_typing::added);
  fmenny->setEnabled(true);
  menny->setEnabled(true);
  show_line();
  focus_to->setFocus(Qt::TabFocusReason);
}

void forg_form::end_typing() {
  typing_ = line_typing::none;
  for (QWidget* box : std::initializer_list<QWidget*>{cikknev, fmenny, menny})
    box->setEnabled(false);
  // With typing_ back at none, show_line can decide anew about the treatments button.
  show_line();
}

void forg_form::add_line() {
  if (gomb->state() == editing::edit_state::browse || !on_record()) return;
  if (typing_ != line_typing::none) {
    // One line at a time: back to the one being typed.
    for (QWidget* box : std::initializer_list<QWidget*>{cikknev, fmenny, menny})
      if (box->isEnabled()) {
        box->setFocus(Qt::OtherFocusReason);
        break;
      }
    return;
  }
  // The box being left is checked before the line is appended, so a refused value leaves no blank
  // line behind.
  if (!leave_focused_box()) return;
  const std::uint32_t line =
      append_line(forgtet_area_->table(), forg_area_->pointer().record().raw("sorszam"));
  line_pointer_->go_to(line);
  begin_typing(line_typing::added, cikknev);
}

void forg_form::last_used_line_click() {
  if (gomb->state() == editing::edit_state::browse || !on_record()) return;
  if (typing_ != line_typing::none || !leave_focused_box()) return;
  const std::optional<std::uint32_t> line = add_last_used_line(
      *tables_of_, forg_area_->pointer().record().raw("sorszam"), ctx_.env.utsocikk, ctx_.mb);
  // Without a result no line was added, and the current line and the typing state stay as they
  // were.
  if (!line) return;
  line_pointer_->go_to(*line);
  begin_typing(line_typing::last_used, fmenny);
}

void forg_form::delete_current_line() {
  if (gomb->state() == editing::edit_state::browse || !on_line()) return;
  // Typing ends only if the deletion went through; a declined question leaves the boxes open.
  if (delete_line_asked(*tables_of_, line_pointer_->recno(), ctx_.mb) &&
      typing_ != line_typing::none) {
    typing_ = line_typing::none;
    end_typing();
  }
  totals();
  // The deleted line may have been the pointer's own, in which case the first remaining line
  // becomes current.
  if (!line_pointer_->in_scope()) line_pointer_->go_top();
  show_line();
  lines->setFocus(Qt::OtherFocusReason);
}

void forg_form::type_counts_of_current() {
  if (gomb->state() == editing::edit_state::browse || typing_ != line_typing::none || !on_line())
    return;
  begin_typing(line_typing::counts, fmenny);
}

// Returns true to let the focus leave the name box. False holds the leave back, either because the
// name is a duplicate or because the line is gone and the focus has been moved here.
bool forg_form::service_name_leave(const std::string& typed) {
  if (!on_line()) return true;
  // The name of the service the line has already: nothing to choose (the
  // box left again, or checked again by a Save).
  store::cursor& line = forgtet_area_->pointer();
  if (!line.text("cikk").empty() && !typed.empty() && typed == line.text("cikknev")) return true;
  function_chooser lookup([this](std::string_view text) {
    if (options_.lookup) return options_.lookup(this, text);
    return masterdata::cikker(this, ctx_.env, ctx_.areas->area("cikkek"), text);
  });
  const name_outcome outcome = leave_service_name(*tables_of_, line_pointer_->recno(), typed,
                                                  lookup, ctx_.mb, ctx_.env.utsocikk);
  ctx_.areas->select("forg");  // the controller's table, whatever the lookup did
  // The lookup's window has gone: the form is the active window again
  // before the focus moves on, so that the count box is entered as such.
  if (!isActiveWindow()) {
    activateWindow();
    QApplication::setActiveWindow(this);
  }
  switch (outcome) {
    case name_outcome::duplicate_refused:
      return false;
    case name_outcome::line_deleted:
      // The focus moves before end_typing disables the boxes, because Qt passes the focus on by
      // itself when the focused widget is disabled.
      felvitel->setFocus(Qt::OtherFocusReason);
      end_typing();
      line_pointer_->go_top();
      show_line();
      return false;  // the focus is where it belongs already
    case name_outcome::service_taken:
      break;
  }
  show_line();
  return true;
}

// okjog, on entering either count box.
void forg_form::count_box_entered() {
  // okjog_ set here decides later whether prescribed_leave proposes a count, whether settled_leave
  // lets go and whether settled_accepted acts. A missing jog is judged as title 0.
  if (!editing() || !on_line()) return;
  const int title = static_cast<int>(
      forg_area_->pointer().number("jog").value_or(Decimal{}).round_to_integer());
  const admissibility a = line_admissibility(*tables_of_, line_pointer_->recno(), title);
  okjog_ = a.okjog;
  if (a.shown) ctx_.mb.show(*a.shown);
  if (okjog_) return;
  cikknev->setEnabled(true);
  // An emptied name does not pass the shortcut for an unchanged name in service_name_leave, so
  // leaving the box goes through the choice of a service again.
  cikknev->set_value("");
  cikknev->setFocus(Qt::OtherFocusReason);
}

bool forg_form::prescribed_leave(const Decimal& v) {
  if (!on_line()) return true;
  const int n = static_cast<int>(v.round_to_integer());
  const std::string service = forgtet_area_->pointer().text("cikk");
  // A refused count returns before anything is proposed, so menny keeps its value. An accepted 10
  // on an admissible line puts 10 into menny.
  if (!show_verdict(ctx_.mb, prescribed_count_leave(n, service))) return false;
  // Proposed as the count to settle, as if typed: a Save before the box is
  // left still takes it, with the line's occasion rows.
  if (okjog_) {
    menny->show_text("");
    menny->type_text(std::to_string(n));
  }
  return true;
}

bool forg_form::settled_leave(const Decimal& v) {
  if (!on_line()) return true;
  const int n = static_cast<int>(v.round_to_integer());
  // The comparison uses the prescribed count stored in the line, not the text of the fmenny box.
  const int prescribed = stored_count(forgtet_area_->table(), line_pointer_->recno(), "fmenny");
  const std::string service = forgtet_area_->pointer().text("cikk");
  if (!show_verdict(ctx_.mb, settled_count_leave(n, prescribed, service))) return false;
  // Even an acceptable count is held back while the service is not admissible: the user is sent to
  // the name box to choose another.
  if (!okjog_) {
    cikknev->setEnabled(true);
    cikknev->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return true;
}

// The count to settle accepted: the line gets exactly that many occasion
// rows, and its typing is over.
void forg_form::settled_accepted(const Decimal& v) {
  if (!on_line() || !okjog_) return;
  bring_line_occasions_to_count(*tables_of_, line_pointer_->recno(),
                                static_cast<int>(v.round_to_integer()));
  // From here Esc no longer deletes an added line: typing_ is none and the counts are marked
  // accepted, and abandon_typing tests both.
  counts_accepted_ = true;
  typing_ = line_typing::none;
  lines->refresh();
  lines->treatments()->setEnabled(true);
}

// Esc in the line's boxes: a line being added goes, the counts of a line
// that was there stay as stored.
void forg_form::abandon_typing() {
  // Worked out before typing_ is reset, since the kind of typing decides whether the line goes.
  // The deletion asks nothing, unlike the one from the button.
  const bool adding = typing_ == line_typing::added || typing_ == line_typing::last_used;
  if (adding && !counts_accepted_ && on_line()) delete_line(*tables_of_, line_pointer_->recno());
  typing_ = line_typing::none;
  felvitel->setFocus(Qt::OtherFocusReason);
  end_typing();
  if (!line_pointer_->in_scope()) line_pointer_->go_top();
  show_line();
}

void forg_form::open_occasions(bool view_only) {
  if (!on_line()) return;
  // Recording needs an edit in progress, while viewing works in every state.
  if (!view_only && !editing()) return;
  store::cursor& line = forgtet_area_->pointer();
  const occasions_request request{.sorszam = std::string(line.record().raw("sorszam")),
                                  .forgtet_recno = line_pointer_->recno(),
                                  .cikknev = line.text("cikknev"),
                                  .view_only = view_only};
  options_.occasions(this, request);
  // The controller expects forg to be the selected area, and the window may have left another one
  // selected.
  ctx_.areas->select("forg");
  // Recorded occasions can change the amounts, so the sums are made again; viewing skips this.
  if (!view_only) totals();
  show_line();
}

void forg_form::totals() {
  if (!on_record()) return;
  // summaft runs first, so that the three boxes read the sums it has brought up to date.
  summaft(*tables_of_, forg_recno(), ctx_.mb);
  for (shell::number_box* box : {sertek, stbtam, sterit}) box->refresh();
}

void forg_form::item_buttons_bold(bool bold) {
  for (QPushButton* b : {felvitel, torles}) {
    // Changing a copy of the button's own font keeps its family and size.
    QFont font = b->font();
    font.setBold(bold);
    b->setFont(font);
  }
}

}  // namespace balnex::prescriptions
