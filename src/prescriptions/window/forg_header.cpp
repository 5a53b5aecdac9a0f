// The prescription form's header: each box's checks, typing aids and the
// boxes another box's value enables.
#include <QKeyEvent>
#include <QToolButton>

#include "editing/form_refresh.h"
#include "prescriptions/header_checks.h"
#include "prescriptions/identifier_lookup.h"
#include "prescriptions/redemption.h"
#include "prescriptions/rx_rows.h"
#include "prescriptions/specialist.h"
#include "prescriptions/stamp.h"
#include "prescriptions/title_repricing.h"
#include "prescriptions/typing_aids.h"
#include "prescriptions/veny_keres.h"
#include "prescriptions/window/forg_form.h"
#include "routines/text_routines.h"
#include "store/cursor/work_area_routines.h"

namespace balnex::prescriptions {
namespace {

// A pointer past the end and a field without a value both give the empty Date, so the rules see a
// single "no date".
Date stored_date(store::cursor& p, const char* field) {
  return p.eof() ? Date{} : p.date(field).value_or(Date{});
}

int stored_title(store::cursor& p) {
  if (p.eof()) return 0;
  const auto v = p.number("jog");
  return v ? static_cast<int>(v->round_to_integer()) : 0;
}

bool is_key(QEvent* event, std::initializer_list<int> keys) {
  // The type is tested before the cast: eventFilter passes on events of any kind, and only a key
  // event may be read as a QKeyEvent.
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  for (int k : keys)
    if (key == k) return true;
  return false;
}

// The keys the BNO box lets through besides letters and digits.
bool bno_editing_key(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
    case Qt::Key_Backspace:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The focus also passes through boxes while the controller locks them:
// only an edit's entering counts.
bool forg_form::editing() const {
  // False while gomb is still null. Any state other than browse counts, so a new prescription and
  // a modified one are treated alike.
  return gomb != nullptr && gomb->state() != editing::edit_state::browse;
}

bool forg_form::on_record() { return !forg_area_->pointer().eof(); }

std::uint32_t forg_form::forg_recno() { return forg_area_->pointer().recno(); }

// Ties the boxes to the rules. A blocking check returns what show_verdict answers, while a warning
// check only shows the message; the handlers of the left signals then update the record and the
// boxes that depend on it.
void forg_form::wire_header() {
  message_box& mb = ctx_.mb;
  store::cursor& p = forg_area_->pointer();

  datum->add_warning_check([this, &mb](const Date& d) {
    store::cursor& ceg = ceg_area_->pointer();
    const Date tbzar = ceg.go_top() ? ceg.date("tbzar").value_or(Date{}) : Date{};
    const leave_verdict v = record_date_leave(d, tbzar);
    if (v.kind == verdict::pass) return;
    // Only marks the error; the jump back to the record date happens in eventFilter, when the undo
    // button loses the focus.
    datumhiba_ = true;
    show_verdict(mb, v);
  });

  orvos->add_blocking_check([this, &mb](const std::string& v) {
    return show_verdict(mb, identifier_leave(v, ctx_.env.j_fejl).result);
  });
  connect(orvos, &shell::line_box::left, this, [this] { after_identifier(); });

  pecset->add_enter_hook(shell::enter_hooks::cursor_to_end());
  pecset->add_warning_check([this, &mb](const std::string& v) {
    show_verdict(mb, stamp_leave(v, stamp_length_).result);
  });
  connect(pecset, &shell::line_box::left, pecset, &shell::line_box::refresh);

  folytat->installEventFilter(this);  // Enter stays
  connect(jog, &shell::drop_down::left, this, [this] { after_title(); });
  kgyszam->add_blocking_check(
      [&mb](const std::string& v) { return show_verdict(mb, public_care_leave(v)); });
  antsz->add_enter_hook([this](shell::text_entry&) {
    if (!editing()) return;
    const std::string remembered = ctx_.env.csoportos ? antsz_ : std::string();
    if (auto shown = antsz_entry(antsz->value(), eorvos_, orvos->value(), remembered))
      antsz->set_value(*shown);
  });
  antsz->add_warning_check([&mb](const std::string& v) { show_verdict(mb, antsz_leave(v)); });
  connect(orszag, &shell::drop_down::left, this, [this] { after_country(); });
  taj->add_blocking_check([this, &mb](const std::string& v) {
    return show_verdict(mb, taj_leave(v, orszag->value()));
  });

  fdat->add_enter_hook([this, &p](shell::text_entry& box) {
    if (!editing()) return;
    const Date remembered = ctx_.env.csoportos ? feldat_ : Date{};
    const entry_aid aid =
        prescribing_date_entry(remembered, fdat->value().value_or(Date{}), stored_date(p, "datum"));
    if (!aid.typed_ahead.empty()) box.type_text(aid.typed_ahead);
  });
  connect(fdat, &shell::date_box::left, this, [this] { after_prescribing_date(); });
  bdat->add_enter_hook([this, &p](shell::text_entry& box) {
    if (!editing()) return;
    const Date remembered = ctx_.env.csoportos ? bedat_ : Date{};
    // The second prescription's date is offered only when after_prescribing_date has found one.
    // set_to is applied before typed_ahead is entered, so it cannot overwrite the text typed
    // ahead.
    const entry_aid aid = redemption_date_entry(masodveny_ ? ujbdat_ : std::nullopt, remembered,
                                                bdat->value().value_or(Date{}),
                                                stored_date(p, "datum"));
    if (aid.set_to) bdat->set_value(*aid.set_to);
    if (!aid.typed_ahead.empty()) box.type_text(aid.typed_ahead);
  });
  bdat->add_warning_check([&mb, &p](const Date& d) {
    show_verdict(mb, redemption_leave(d, stored_date(p, "fdat")));
  });

  korr->installEventFilter(this);  // Del clears
  bno->installEventFilter(this);   // only letters, digits and the editing keys
  // The same rule runs twice. Here, without a catalogue, it judges the code with the correction
  // type alone and can block; the next check adds the catalogue and only warns.
  bno->add_blocking_check([this, &mb](const std::string& v) {
    return show_verdict(mb, bno_leave(v, korr->value(), {}).result);
  });
  bno->add_warning_check([this, &mb](const std::string& v) {
    bno_catalogue catalogue;
    // Without the setting the catalogue stays empty, and the diagnosis table, which open_tables
    // then does not open, is not looked up.
    if (ctx_.env.vanbno)
      catalogue = [this](std::string_view code) { return BNOPAROS(*ctx_.areas, code, Date{}); };
    show_verdict(mb, bno_leave(v, korr->value(), catalogue).result);
  });
  connect(bno, &shell::line_box::left, bno, &shell::line_box::refresh);

  szpecs->add_enter_hook([this](shell::text_entry&) {
    if (!editing()) return;
    const std::string mask = specialist_stamp_mask(orvos->value());
    if (szpecs->mask().length() != mask.size()) {
      szpecs->set_mask(mask);
      szpecs->refresh();
    }
  });
  szjdat_box->add_blocking_check([&mb, &p](const Date& d) {
    return show_verdict(mb, recommendation_leave(d, stored_date(p, "fdat")).result);
  });
  connect(szjdat_box, &shell::date_box::left, this, [this] { after_recommendation(); });
  hely->add_blocking_check(
      [&mb](const std::string& v) { return show_verdict(mb, substitutable_leave(v)); });

  jnodatv->installEventFilter(this);
  // Ticked or cleared by the mouse or the space bar: back to the record date.
  connect(jnodatv, &QCheckBox::clicked, this, [this] {
    // Qt does not emit clicked for setChecked, so ticking with the letter i in eventFilter does
    // not send the focus away. If leave() refuses, the focus is not moved either.
    if (jnodatv->leave()) datum->setFocus(Qt::TabFocusReason);
  });
  gomb->gomb(editing::button::undo)->installEventFilter(this);
}

// True means the event is used up. The header's own boxes are dealt with first; what is left goes
// to line_event and then to the base class. Events of folytat, and key presses in bno and jnodatv,
// are settled here and reach neither.
bool forg_form::eventFilter(QObject* watched, QEvent* event) {
  if (watched == folytat) return is_key(event, {Qt::Key_Return, Qt::Key_Enter});
  if (watched == korr && is_key(event, {Qt::Key_Delete})) {
    korr->setCurrentIndex(-1);
    return true;
  }
  if (watched == bno && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (bno_editing_key(key->key())) return false;
    // The Tab by which Enter and Up move on is the kit's own, not typed.
    if (key->key() == Qt::Key_Tab && !event->spontaneous()) return false;
    const QString text = key->text();
    if (key->key() != Qt::Key_Tab && text.size() == 1 &&
        bno_character_accepted(text.at(0).unicode()))
      return false;
    return true;  // space, punctuation, Tab, the down arrow: ignored
  }
  if (watched == jnodatv && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->text() == QStringLiteral("i") || key->text() == QStringLiteral("I")) {
      jnodatv->setChecked(true);
      return true;
    }
    // The key press is used up even when leave() refuses, so Qt's own Tab handling cannot move the
    // focus on.
    if (is_key(event, {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down})) {
      if (jnodatv->leave()) datum->setFocus(Qt::TabFocusReason);
      return true;
    }
    return false;
  }
  if (watched == static_cast<QObject*>(gomb->gomb(editing::button::undo)) && event->type() == QEvent::FocusOut &&
      datumhiba_) {
    // Cleared first, so one date error sends the focus back only once. Returning false below still
    // lets the button handle its own loss of focus.
    datumhiba_ = false;
    // After the focus change under way.
    QMetaObject::invokeMethod(
        this, [this] { datum->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    return false;
  }
  return line_event(watched, event) || modal_form::eventFilter(watched, event);
}

// Works through the record, not the boxes: the values found go into the fields, then the stamp
// masks are adjusted, and only then are the boxes refreshed. Refreshing earlier would show the old
// values, or the stamp under the old mask.
void forg_form::after_identifier() {
  if (!on_record()) return;
  store::cursor& p = forg_area_->pointer();
  orvos->refresh();  // "ö" typed shows as "0"
  const identifier_box_left left =
      leave_identifier_box(forg_area_->table(), orvos->value(), ctx_.env.j_fejl);
  // When the lookup gives an earlier prescription, its values replace whatever these fields hold;
  // without one they stay. The stamp is not among them, it comes separately in left.stamp.
  if (const auto& m = left.earlier) {
    p.replace_text("antsz", m->antsz);
    p.replace_text("taj", m->taj);
    p.replace_text("bno", m->bno);
    p.replace_text("naplo", m->naplo);
    p.replace_text("hely", m->hely);
    p.replace_text("korr", m->korr);
    p.replace_date("szuldat", m->szuldat);
    p.replace_date("fdat", m->fdat);
    p.replace_date("bdat", m->bdat);
    (void)p.replace_number("jog", Decimal(m->jog));
  }
  if (left.stamp) {
    p.replace_text("pecset", left.stamp->stamp);
    // Kept for the enter hook of the ÁNTSZ box, which hands it to antsz_entry.
    eorvos_ = left.stamp->eorvos;
  }
  apply_stamp_shape();
  for (shell::line_box* box : {antsz, taj, bno, naplo, hely, pecset, orvos_shown}) box->refresh();
  for (shell::date_box* box : {szuldat, fdat, bdat}) box->refresh();
  jog->refresh();
  korr->refresh();
  blank_label->setText(QString::fromStdString(left.label));
}

void forg_form::after_title() {
  if (!on_record()) return;
  store::cursor& p = forg_area_->pointer();
  // The rule works on the tables by record number, with the stored title and redemption date, and
  // not through the boxes; so the public care box and the current line are shown again afterwards.
  const title_box_left left =
      leave_title_box(*tables_of_, forg_recno(), stored_title(p), stored_date(p, "bdat"));
  kgyszam->setEnabled(left.public_care_enabled);
  kgyszam->refresh();
  show_line();
}

void forg_form::after_country() {
  if (!on_record()) return;
  const bool foreign = form_type_box_enabled(orszag->value());
  nyomtip->setEnabled(foreign);
  // The value has to be cleared here: the box is now disabled, and a form type left from a foreign
  // country could no longer be removed by hand.
  if (!foreign) {
    forg_area_->pointer().replace_text("nyomtip", "");
    nyomtip->refresh();
  }
}

void forg_form::after_prescribing_date() {
  // Reset before the early return, or a proposal from the previous date would still reach the
  // redemption box's enter hook.
  masodveny_ = false;
  ujbdat_.reset();
  if (!ctx_.env.csoportos || !on_record()) return;
  // The record number keeps the prescription from matching itself. A match gives the prescribing
  // date plus 183 days: 2 January in a year without a leap day becomes 4 July. Otherwise the
  // result is nullopt and masodveny_ stays false.
  ujbdat_ = veny_keres(forg_area_->table(), taj->value(), forg_recno(), orvos->value(),
                       stored_date(forg_area_->pointer(), "fdat"));
  masodveny_ = ujbdat_.has_value();
}

void forg_form::after_recommendation() {
  if (!on_record()) return;
  store::cursor& p = forg_area_->pointer();
  const recommendation_left left = recommendation_leave(szjdat_, stored_date(p, "fdat"));
  // Without a text from the rule the stored one stays. szjho is computed from this field, so it is
  // refreshed after the write.
  if (left.szjdat) p.replace_text("szjdat", *left.szjdat);
  szjho->refresh();
}

// The stamp box takes the shape of the identifier's stamp length, and the
// specialist's stamp box as many digits.
void forg_form::apply_stamp_shape() {
  const std::string identifier = on_record() ? forg_area_->pointer().text("orvos") : std::string();
  // Kept in the member because the stamp's setter and its warning check both use the length later.
  // Below, only mask lengths are compared, so a mask with the right number of places is left
  // alone.
  stamp_length_ = pecslen(identifier);
  const stamp_box_shape shape = stamp_box(stamp_length_);
  if (pecset->mask().length() != shape.mask.size()) {
    pecset->set_mask(shape.mask);
    pecset->refresh();
  }
  const std::string digits = specialist_stamp_mask(identifier);
  if (szpecs->mask().length() != digits.size()) {
    szpecs->set_mask(digits);
    szpecs->refresh();
  }
}

void forg_form::show_record_values() {
  const std::string identifier = on_record() ? forg_area_->pointer().text("orvos") : std::string();
  blank_label->setText(QString::fromStdString(bianko(identifier)));
  if (ctx_.env.j_fejl)
    recno_label->setText(on_record() ? QString::number(forg_recno()) : QString());
  apply_stamp_shape();
}

// The boxes whose state another box's value sets, at the start of an edit.
void forg_form::control_settings() {
  kgyszam->setEnabled(public_care_box_enabled(stored_title(forg_area_->pointer())));
  nyomtip->setEnabled(false);
  // on_line() comes first: without a current line there is no count to read.
  lines->treatments()->setEnabled(on_line() && line_menny() != 0);
  item_buttons_bold(true);
}

// A button pressed by its key does not take the focus: the box that has
// it is left first, as a click would leave it.
bool forg_form::leave_focused_box() {
  // False means the box refused to be left, and the caller should not go on with its action. With
  // no focus, a disabled box or another kind of widget, such as a button, there is nothing to
  // leave and the answer is true.
  QWidget* focus = focusWidget();
  if (focus == nullptr || !focus->isEnabled()) return true;
  if (auto* entry = qobject_cast<shell::text_entry*>(focus)) return entry->leave();
  if (auto* list = qobject_cast<shell::drop_down*>(focus)) return list->leave();
  if (auto* box = qobject_cast<shell::check_box*>(focus)) return box->leave();
  return true;
}

}  // namespace balnex::prescriptions
