/*
 * Leads one settlement from its proposal to the delivery of its files. The constructor prepares
 * the work tables and the proposal, build() creates the widgets, and run() takes a snapshot of the
 * inputs, settles and leaves the result in outcome_ and the reopened tables in tables_.
 * after_run() shows the reports and decides what follows: the window closes, or save() or
 * hand_over() becomes available. Those later steps rely on outcome_ and tables_, so they must come
 * after a successful run. The serial is written back through state_, which holds a callback to
 * store_serial().
 */
#include "settlement/window/tbelszam_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <system_error>

#include "masterdata/company/e_report_password.h"
#include "platform/dos_path.h"
#include "platform/drives.h"
#include "settlement/e_report_handover.h"
#include "settlement/save_button.h"
#include "settlement/window/settlement_reports.h"
#include "settlement/window/window_feedback.h"
#include "shell/form_style.h"
#include "shell/report/report_preview.h"
#include "store/cursor/work_area.h"

namespace balnex::settlement {
namespace {

std::filesystem::path folder_of(const std::string& text) { return std::filesystem::path(text); }

// Returns true when there is nothing to refuse, which is the answer a blocking check needs to let
// the operator leave the box. The warning checks ignore the result, so there the message does not
// hold anyone back.
bool show_refusal(message_box& box, const std::optional<message>& m) {
  if (!m) return true;
  box.show(*m);
  return false;
}

QLabel* caption(const QString& text) {
  auto* l = new QLabel(text);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// Passing null for b gives a row with one widget. The stretch at the end keeps the boxes at the
// left instead of spreading them over the column.
QHBoxLayout* pair(QWidget* a, QWidget* b, const QString& between = {}) {
  auto* row = new QHBoxLayout;
  row->setSpacing(shell::form_spacing);
  row->addWidget(a);
  if (!between.isEmpty()) row->addWidget(new QLabel(between));
  if (b) row->addWidget(b);
  row->addStretch(1);
  return row;
}

// An empty number box counts as 0.
std::int64_t whole(const std::optional<Decimal>& d) {
  return d ? d->round_to_integer() : 0;
}

}  // namespace

// The two lambdas are stored here for later use. store_serial() reads outcome_, so state_ may call
// its callback only once run() has filled it.
tbelszam_form::tbelszam_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("TB elszámolás")),
      ctx_(ctx),
      state_([this] { store_serial(); }),
      viewer_([this](const report_layout& layout, report_row_source& rows) {
        show_report(this, layout, rows, ctx_.mb);
      }) {
  const environment& env = ctx.env;
  setup_.code_folder = folder_of(env.maktualis);
  setup_.tb_path = folder_of(env.tb_path);
  if (env.tbcre && ctx.drives != nullptr)
    setup_.c_root = platform::resolve_dos_path(*ctx.drives, "C:\\");
  setup_.pecset6 = env.pecset6;
  setup_.csoportos = env.csoportos;
  setup_.vanbno = env.vanbno;
  setup_.oepver = env.oepver;
  setup_.swver = env.swver;
  // When this fails, opened_ stays false and the window is still built, with an unfilled proposal;
  // run() then does nothing and showEvent() closes the window.
  try {
    proposal_ = open_settlement(*ctx.areas, setup_);
    opened_ = true;
  } catch (const std::system_error& e) {
    tell_failure(e, "A TB elszámolás munkatáblái nem készíthetők el:");
  } catch (const store::store_error& e) {
    tell_failure(e, "A TB elszámolás munkatáblái nem készíthetők el:");
  }
  // The boxes are bound to these copies, while proposal_ keeps the original dates for the period
  // warnings to compare with. They must be set before build(), which shows them.
  datum1_ = proposal_.datum1;
  datum2_ = proposal_.datum2;
  if (ctx.drives != nullptr) choices_ = output_choices(*ctx.drives, env.xejelent, env.tbcd);
  else choices_ = {{' ', platform::drive_kind::none}};
  build();
  // The place list is a widget made by build(), so it can be filled only after it.
  if (opened_) fill_places();
}

tbelszam_form::~tbelszam_form() = default;

bool tbelszam_form::tell_failure(const std::exception& e, const char* what) {
  ctx_.mb.show({std::string(what) + "\n" + e.what(), "Hiba", mb_icon::stop, mb_buttons::ok, 1});
  return false;
}

void tbelszam_form::build() {
  const environment& env = ctx_.env;
  QVBoxLayout* column = shell::form_column(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(shell::form_spacing * 2);
  grid->setVerticalSpacing(shell::form_spacing);
  int row = 0;
  // Without a label the first grid column stays empty and the boxes still line up with those
  // above.
  auto add = [&](QLabel* label, QLayout* boxes) {
    if (label) grid->addWidget(label, row, 0);
    grid->addLayout(boxes, row, 1);
    ++row;
  };

  const QString calendar_tip = QStringLiteral("Jobb egérgomb: Naptár");
  // The box stays bound to the variable after build() returns, so value has to be a member of the
  // window, not a local.
  auto date_input = [&](Date& value, const QString& tip) {
    auto* box = new shell::date_box(ctx_);
    box->set_calendar_years(2020, 2050);
    box->setToolTip(tip);
    box->bind(shell::bind_variable(value));
    box->refresh();
    return box;
  };
  datum1_box = date_input(datum1_, calendar_tip);
  datum2_box = date_input(datum2_, calendar_tip);
  datum1_box->add_warning_check([this](const Date& d) {
    show_refusal(ctx_.mb, period_warning(d, proposal_.datum1));
  });
  datum2_box->add_warning_check([this](const Date& d) {
    show_refusal(ctx_.mb, period_warning(d, proposal_.datum2));
  });
  add(caption(QStringLiteral("Időszak")), pair(datum1_box, datum2_box, QStringLiteral("-")));

  place_list = new shell::drop_down;
  place_list->setMinimumContentsLength(30);
  add(caption(QStringLiteral("Forgalmazói hely")), pair(place_list, nullptr));

  serial_box = new shell::number_box("999999");
  serial_box->set_value(Decimal(proposal_.tbsorsz));
  add(caption(QStringLiteral("TB elszámolás sorszáma")), pair(serial_box, nullptr));

  output_list = new shell::drop_down;
  std::vector<shell::drop_down::item> outputs;
  // The first part of an item is shown and the second is its value: drive D appears as "D:" and
  // has the value "D". The blank choice has an empty value, which chosen_output() reads as a trial
  // run.
  for (const output_choice& c : choices_)
    outputs.push_back(c.letter == ' ' ? shell::drop_down::item{"", ""}
                                      : shell::drop_down::item{std::string(1, c.letter) + ":",
                                                               std::string(1, c.letter)});
  output_list->set_items(outputs);
  output_list->set_value("");
  kind_label = new QLabel(QStringLiteral("Próba"));
  kind_label->setMinimumWidth(100);
  add(caption(QStringLiteral("TB adatjelentés")), pair(output_list, kind_label));

  tbdb_box = new shell::line_box;
  tbdb_box->set_value(proposal_.company.tbdb);
  tbdb_box->setReadOnly(true);
  tbdb_box->setFocusPolicy(Qt::NoFocus);
  tbdb_box->setMaximumWidth(40);
  add(caption(QStringLiteral("Elszámolások száma")), pair(tbdb_box, nullptr));

  const QString missed_tip = QStringLiteral(
      "Ha van el nem számolt, a jelen idöszakot megelőző vény, jelölje ki az elmaradt "
      "idöszakot.");
  missed_from_box = date_input(missed_from_, missed_tip);
  missed_to_box = date_input(missed_to_, missed_tip);
  // The lambda reads datum1_ when the check runs, so a missed range is compared with the period as
  // it stands then, not with the proposed one.
  missed_from_box->add_blocking_check([this](const Date& from) {
    return show_refusal(ctx_.mb, missed_from_refusal(from, datum1_));
  });
  missed_to_box->add_blocking_check([this](const Date& to) {
    return show_refusal(ctx_.mb, missed_to_refusal(missed_from_, to, datum1_));
  });
  // The filter moves the caret of these two boxes to the start after a mouse click.
  missed_from_box->installEventFilter(this);
  missed_to_box->installEventFilter(this);
  add(caption(QStringLiteral("+ Elmaradás az alábbi időszakra")),
      pair(missed_from_box, missed_to_box, QStringLiteral("-")));

  onkorr_box = new shell::number_box("999");
  onkorr_box->set_value(Decimal{});
  onkorr_caption = caption(QStringLiteral("Önkorrekciós jegyzőkönyvek száma"));
  add(onkorr_caption, pair(onkorr_box, nullptr));

  attachments_caption = caption(QStringLiteral("Mellékletek"));
  grid->addWidget(attachments_caption, row++, 0);
  egyedi_box = new shell::number_box("999");
  egyedi_box->set_value(Decimal{});
  egyedi_caption = caption(QStringLiteral("Egyedi engedélyek fénymásolata"));
  add(egyedi_caption, pair(egyedi_box, nullptr));

  bno_check = new shell::check_box(QStringLiteral("BNO törzs ellenőrzés"));
  bno_check->set_value(env.vanbno);
  bno_check->installEventFilter(this);
  add(nullptr, pair(bno_check, nullptr));

  fejf_box = new shell::line_box;
  frgf_box = new shell::line_box;
  // These boxes just display the paths that after_run() puts in; without focus they are skipped by
  // the Tab key.
  for (shell::line_box* b : {fejf_box, frgf_box}) {
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(380);
  }
  add(caption(QStringLiteral("TB adatállományok helye:")), pair(fejf_box, nullptr));
  add(nullptr, pair(frgf_box, nullptr));
  column->addLayout(grid);

  ejelent_button = new QPushButton(QStringLiteral("E-jelentés\nküldés"));
  cd_label = new QLabel(QStringLiteral("CD írás indul...."));
  cd_label->hide();
  ok_button = new QPushButton(QStringLiteral("&OK"));
  save_button = new shell::icon_button(shell::kit_icon::save, QStringLiteral("Mentés"));
  // Stays disabled until after_run() has a finished run that is neither a trial nor a hand-over to
  // the client.
  save_button->setEnabled(false);
  exit_button = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(shell::form_spacing);
  buttons->addWidget(ejelent_button);
  buttons->addWidget(cd_label);
  buttons->addStretch(1);
  buttons->addWidget(ok_button);
  buttons->addWidget(save_button);
  buttons->addWidget(exit_button);
  column->addLayout(buttons);

  // The signals are connected after the lists have got their first values, so the handlers do not
  // run during building; that is why kind_label was given its text directly.
  connect(place_list, &QComboBox::currentIndexChanged, this, [this] { place_chosen(); });
  connect(output_list, &QComboBox::currentIndexChanged, this, [this] { output_changed(); });
  connect(output_list, &shell::drop_down::left, this, [this] { output_left(); });
  connect(ok_button, &QPushButton::clicked, this, [this] { run(); });
  connect(save_button, &QToolButton::clicked, this, [this] { save(); });
  connect(exit_button, &QToolButton::clicked, this, [this] { reject(); });
  connect(ejelent_button, &QPushButton::clicked, this, [this] { hand_over(); });

  // Shown only with the diagnosis catalogue; hidden it is off.
  bno_check->setVisible(env.vanbno);
  // With e-reporting on, the two counts and the save button have no use and are hidden. The
  // e-report button is visible but waits for after_run() to have written the files.
  if (env.xejelent) {
    onkorr_caption->hide();
    onkorr_box->hide();
    attachments_caption->hide();
    egyedi_caption->hide();
    egyedi_box->hide();
    save_button->hide();
    ejelent_button->setEnabled(false);
  } else {
    ejelent_button->hide();
  }
  shell::style_form(this);
  datum1_box->setFocus();
}

void tbelszam_form::fill_places() {
  std::vector<shell::drop_down::item> items{{"", ""}};
  try {
    store::work_areas& areas = *ctx_.areas;
    // An area that someone else has open is used as it is and stays open; the local cursor walks
    // it in its own order.
    const bool opened_here = areas.find("forghely") == nullptr;
    store::work_area& places =
        opened_here ? areas.open({"forghely", "forghely", "forghely"}) : areas.area("forghely");
    store::cursor walk(places.table());
    walk.set_order("forghely");
    for (bool on = walk.go_top(); on; on = walk.skip(1))
      items.push_back({walk.text("forgnev"), walk.text("forghely")});
    if (opened_here) areas.close("forghely");
  } catch (const store::store_error& e) {
    tell_failure(e, "A forgalmazói helyek nem olvashatók:");
  }
  // Filling the list changes its current index, which would call place_chosen(); the blocker holds
  // that back. After a read error the list still offers the blank entry and the places read so
  // far.
  const QSignalBlocker quiet(place_list);
  place_list->set_items(items);
  place_list->set_value("");
}

// The value of the list is matched by its first character. An empty value, or one without a match,
// yields the blank choice, so callers can test letter against ' ' without a separate case for
// nothing chosen.
output_choice tbelszam_form::chosen_output() const {
  const std::string v = output_list->value();
  for (const output_choice& c : choices_)
    if (!v.empty() && c.letter == v[0]) return c;
  return {' ', platform::drive_kind::none};
}

void tbelszam_form::place_chosen() {
  const bool one_place = !place_list->value().empty();
  // Choosing a place clears the output. The blocker suppresses the signal of that change, so
  // output_changed() is called by hand to bring the label back to "Próba".
  if (one_place) {
    const QSignalBlocker quiet(output_list);
    output_list->set_value("");
    output_changed();
  }
  // A run for one place is always a trial run.
  output_list->setEnabled(!one_place);
  serial_box->setEnabled(!one_place);
  onkorr_box->setEnabled(!one_place);
}

void tbelszam_form::output_changed() {
  kind_label->setText(QString::fromStdString(output_kind_label(chosen_output(), ctx_.env.xejelent)));
}

// Runs when the operator leaves the list, not at each change of it. The letter D enables the
// serial and both counts, a blank disables them; in e-report mode they are left as they are.
void tbelszam_form::output_left() {
  if (ctx_.env.xejelent) return;
  const bool drive = chosen_output().letter != ' ';
  serial_box->setEnabled(drive);
  onkorr_box->setEnabled(drive);
  egyedi_box->setEnabled(drive);
}

// Handles Enter on the diagnosis check box and mouse clicks in the missed-range boxes; other
// events go on to modal_form.
bool tbelszam_form::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bno_check && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // leave() can refuse, and then the focus stays. Returning true in either case consumes the
      // key, so Enter does not also reach the window's default handling.
      if (!bno_check->leave()) return true;
      // The next stop is the first count when it can be used; in a trial run or in e-report mode,
      // where it is hidden, it is the OK button.
      const bool to_counts = chosen_output().letter != ' ' && onkorr_box->isVisible() &&
                             onkorr_box->isEnabled();
      if (to_counts)
        onkorr_box->setFocus(Qt::TabFocusReason);
      else
        ok_button->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  if ((watched == missed_from_box || watched == missed_to_box) &&
      event->type() == QEvent::MouseButtonRelease) {
    // The caret is set from a zero timer, after the box has dealt with the release itself; set at
    // once, it could be moved again by the box. With box as context, the call is dropped if the
    // box is gone by then.
    auto* box = static_cast<shell::date_box*>(watched);
    QTimer::singleShot(0, box, [box] { box->setCursorPosition(0); });
  }
  return modal_form::eventFilter(watched, event);
}

void tbelszam_form::showEvent(QShowEvent* event) {
  modal_form::showEvent(event);
  // Without its work tables the window cannot run: it was told, it goes.
  if (!opened_) QTimer::singleShot(0, this, [this] { reject(); });
}

// Takes the inputs as one snapshot, so that run() works on fixed values. Empty date boxes become
// an empty Date and empty number boxes become 0.
run_inputs tbelszam_form::inputs() const {
  run_inputs in;
  in.datum1 = datum1_box->value().value_or(Date{});
  in.datum2 = datum2_box->value().value_or(Date{});
  in.missed_from = missed_from_box->value().value_or(Date{});
  in.missed_to = missed_to_box->value().value_or(Date{});
  in.forghely = place_list->value();
  in.tbsorsz = whole(serial_box->value());
  const output_choice out = chosen_output();
  in.output = out.letter;
  in.output_removable = out.kind == platform::drive_kind::removable;
  // The check box counts only when the catalogue setting is on, whatever value the hidden box
  // holds.
  in.bnoellen = ctx_.env.vanbno && bno_check->value();
  in.onkorrjkv = static_cast<int>(whole(onkorr_box->value()));
  in.egyedidb = static_cast<int>(whole(egyedi_box->value()));
  return in;
}

void tbelszam_form::set_inputs_enabled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           datum1_box, datum2_box, place_list, serial_box, output_list, tbdb_box,
           missed_from_box, missed_to_box, onkorr_box, egyedi_box, bno_check, fejf_box, frgf_box})
    w->setEnabled(on);
}

void tbelszam_form::run() {
  if (!opened_) return;
  const run_inputs in = inputs();
  // This is checked before anything is disabled, so the operator can correct the range and press
  // OK again.
  if (const std::optional<message> refused = missed_range_refusal(in)) {
    ctx_.mb.show(*refused);
    missed_from_box->setFocus(Qt::OtherFocusReason);
    return;
  }
  save_button->setEnabled(false);
  // From here on the inputs stay disabled and show their values in blue.
  setStyleSheet(styleSheet() +
                QStringLiteral("QLineEdit:disabled, QComboBox:disabled, QCheckBox:disabled "
                               "{ color: blue; }"));
  // The snapshot was taken above, so disabling the boxes cannot change what is settled. Nothing in
  // this class enables them again: one window makes one run.
  set_inputs_enabled(false);
  ok_button->setEnabled(false);

  message_box_questions questions(ctx_.mb);
  waitform_progress progress;
  try {
    outcome_ = settle(proposal_, in, setup_, {*ctx_.areas, questions, ctx_.mb, progress});
    // The tables are opened once settle() has finished with them and stay open in tables_ for
    // e_lemez() and save_settlement(), until done() closes them.
    tables_.emplace(open_work_tables(setup_.code_folder, setup_.pecset6));
  } catch (const std::system_error& e) {
    tell_failure(e, "A TB elszámolás nem készült el:");
    reject();
    return;
  } catch (const store::store_error& e) {
    tell_failure(e, "A TB elszámolás nem készült el:");
    reject();
    return;
  }
  // state_ learns of the run only after both steps succeeded; a failure above closes the window
  // without reaching it.
  state_.run_done(outcome_->trial);
  after_run();
}

void tbelszam_form::after_run() {
  const run_outcome& out = *outcome_;
  // The progress windows of the run took the focus away from the window.
  activateWindow();
  if (out.files) {
    fejf_box->set_value(out.files->header.string());
    frgf_box->set_value(out.files->data.string());
  }
  const Date today = ctx_.clock.today();
  // The error list appears only if there are errors, the summary after each run. The rows are
  // locals passed by reference, so a viewer must be finished with them when it returns.
  if (!out.errors.empty()) {
    vector_report_rows rows = tbhiba_rows(out.errors);
    viewer_(tbhiba_layout(out.summary, out.errors.size(), today), rows);
  }
  {
    vector_report_rows rows = tbelszam_rows(out.summary);
    viewer_(tbelszam_layout(out.summary, today), rows);
  }

  const bool e_report = ctx_.env.xejelent;
  if (e_report && chosen_output().letter == 'X') {
    waitform_progress progress;
    // The lambda lets e_lemez() report the hand-over to state_ itself; a false result closes the
    // window, and the e-report button is never enabled.
    const bool written = e_lemez(out.destinations, folder_of(ctx_.env.tbutv), tables_->tbfej,
                                 tables_->tbforg, ctx_.mb, [this] { state_.handed_over(); },
                                 progress);
    if (!written) {
      reject();
      return;
    }
    ejelent_button->setEnabled(true);
    ok_button->setEnabled(false);
    save_button->setEnabled(false);
    ejelent_button->setFocus();
    return;
  }
  // A trial run ends here: its reports have been shown and there is nothing to copy to a drive.
  if (out.trial) {
    reject();
    return;
  }
  ok_button->setEnabled(false);
  save_button->setEnabled(true);
  save_button->setFocus();
}

void tbelszam_form::save() {
  // Both the run's result and its open tables are needed below; before a run the call does
  // nothing.
  if (!outcome_ || !tables_) return;
  const output_choice out = chosen_output();
  save_request request;
  request.letter = out.letter;
  request.kind = out.kind;
  request.tbdb = proposal_.company.tbdb;
  request.datum1 = outcome_->summary.datum1;
  request.datum2 = outcome_->summary.datum2;
  request.evan = ctx_.env.evan;
  const std::filesystem::path program = folder_of(ctx_.env.fokonyvtar);
  // If kurdir is empty, the program folder serves as the work folder.
  request.work_folder = ctx_.env.kurdir.empty() ? program : folder_of(ctx_.env.kurdir);
  request.createcd = program / "createcd";
  // A CD drive is left out here: no folder is looked up for its letter and drive_folder stays
  // unset. Other kinds need an existing root to write to.
  if (out.kind != platform::drive_kind::cd) {
    const std::optional<std::filesystem::path> root =
        ctx_.drives != nullptr ? ctx_.drives->root(out.letter) : std::nullopt;
    // Without a folder behind the letter nothing could be written there.
    if (!root || root->empty()) {
      ctx_.mb.show({std::string("A TB lemez másolása sikertelen!\nA meghajtó nem érhető el: ") +
                        out.letter + ":",
                    "", mb_icon::stop, mb_buttons::ok, 1});
      reject();
      return;
    }
    request.drive_folder = *root;
  }
  waitform_progress progress;
  label_cd_feedback cd(cd_label);
  const save_outcome saved = save_settlement(
      request, tables_->tbfej, tables_->tbforg,
      {ctx_.mb, *ctx_.drives, *ctx_.launcher, progress, cd, state_});
  cd_label->hide();
  // With this result the operator can try again, so the tables stay open and the window is brought
  // to the front. The other results close it.
  if (saved == save_outcome::window_stays) {
    activateWindow();
    return;
  }
  if (saved == save_outcome::saved)
    accept();
  else
    reject();
}

void tbelszam_form::hand_over() {
  const environment& env = ctx_.env;
  const masterdata::e_report_password passwords(folder_of(env.fokonyvtar) /
                                                masterdata::secret_key_file_name);
  // The values are given by position, so their order has to follow the fields of e_report_company.
  // The name and password come from the proposal and not from a fresh read of ceg.
  const e_report_company company{proposal_.company.ejelnev, proposal_.company.ejelpass, env.tbutv,
                                 proposal_.company.tbkod, proposal_.company.gyfnev};
  hand_over_result result;
  {
    // The inner block bounds the life of this guard: it is destroyed as soon as the client has
    // been waited for, before the window is closed or used again.
    const on_top_released released(this);
    result = hand_over_and_wait(company, {*ctx_.drives, *ctx_.launcher, ctx_.mb, passwords});
  }
  if (result == hand_over_result::client_missing) return;
  accept();
}

void tbelszam_form::store_serial() {
  // The files are handed over by now: a company record that refuses the
  // serial is told, so that it can be typed in the company form.
  try {
    store::work_areas& areas = *ctx_.areas;
    const bool opened_here = areas.find("ceg") == nullptr;
    store::work_area& ceg = opened_here ? areas.open({"ceg"}) : areas.area("ceg");
    // This is the area's own cursor, so in an area opened elsewhere the current record moves to
    // the first one. An empty table stores nothing.
    store::cursor& c = ceg.pointer();
    if (c.go_top() && !c.replace_number("tbsorsz", Decimal(outcome_->summary.tbsorsz)))
      throw std::out_of_range("ceg.tbsorsz cannot hold the serial");
    if (opened_here) areas.close("ceg");
  } catch (const store::store_error& e) {
    tell_failure(e, "A TB elszámolás sorszáma nem tárolható:");
  } catch (const std::system_error& e) {
    tell_failure(e, "A TB elszámolás sorszáma nem tárolható:");
  }
}

void tbelszam_form::done(int result) {
  // accept() and reject() both end in done(), so the tables are closed on these paths before the
  // window finishes. Resetting an empty optional is harmless when no run was made.
  tables_.reset();
  modal_form::done(result);
}

}  // namespace balnex::settlement
