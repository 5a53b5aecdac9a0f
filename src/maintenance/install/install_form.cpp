/*
 * Builds the installation window, gathers what the user typed and hands it to install(). Two
 * read-only boxes mirror the code and the name in scrambled form; they are for display, and the
 * plain values are what is passed on. An install_error is shown and leaves the window open, while
 * success is announced and then closes the window as accepted.
 */
#include "maintenance/install/install_form.h"

#include <algorithm>

#include "maintenance/install/installation.h"
#include "shell/form_style.h"

namespace balnex::maintenance {
namespace {

// The width estimate stops growing at 40 characters. With an "M" 10 pixels wide, a box for 6 is at
// least 61 pixels wide (60 * 3 / 4 + 16), and a box for 50 is at least 316.
shell::line_box* entry_box(int chars) {
  auto* box = new shell::line_box;
  box->set_max_length(chars);
  // As wide as its longest value, so the scrambled name shows whole.
  box->setMinimumWidth(
      box->fontMetrics().horizontalAdvance(QLatin1Char('M')) * std::min(chars, 40) * 3 / 4 + 16);
  return box;
}

}  // namespace

install_form::install_form(QWidget* parent, shell::form_context& ctx,
                           std::filesystem::path template_folder)
    : modal_form(parent, QStringLiteral("Install")),
      ctx_(ctx),
      template_folder_(std::move(template_folder)) {
  QVBoxLayout* column = shell::form_column(this);
  auto* grid = new shell::field_grid;
  code_box = entry_box(6);
  name_box = entry_box(50);
  postcode_box = entry_box(4);
  town_box = entry_box(30);
  street_box = entry_box(30);
  scrambled_name_box = entry_box(50);
  scrambled_code_box = entry_box(6);
  // These two are filled by show_scrambled alone: they cannot be edited, and the focus passes over
  // them.
  for (shell::line_box* shown : {scrambled_name_box, scrambled_code_box}) {
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::NoFocus);
  }
  drive_box = entry_box(2);
  drive_box->set_upper(true);
  grid->add_row(QStringLiteral("TB kód"), code_box);
  grid->add_row(QStringLiteral("Név"), name_box);
  grid->add_row(QStringLiteral("Irányítószám"), postcode_box);
  grid->add_row(QStringLiteral("Város"), town_box);
  grid->add_row(QStringLiteral("Utca"), street_box);
  grid->add_row(QStringLiteral("Kódolt név "), scrambled_name_box);
  grid->add_row(QString(), scrambled_code_box);
  grid->add_row(QStringLiteral("Új drive:  ( X: )"), drive_box);
  column->addLayout(grid);

  ok_button = new QPushButton(QStringLiteral("OK"));
  exit_button = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  column->addLayout(shell::button_row({ok_button, exit_button}));
  shell::style_form(this);

  // Leaving either box refreshes both scrambled values, so the pair always comes from one call.
  connect(code_box, &shell::text_entry::left, this, [this] { show_scrambled(); });
  connect(name_box, &shell::text_entry::left, this, [this] { show_scrambled(); });
  connect(ok_button, &QPushButton::clicked, this, [this] { ok(); });
  connect(exit_button, &QPushButton::clicked, this, [this] { reject(); });
  code_box->setFocus();
}

void install_form::show_scrambled() {
  scrambled_code_box->set_value(scrambled_for_display(code_box->value()));
  scrambled_name_box->set_value(scrambled_for_display(name_box->value()));
}

void install_form::ok() {
  // Refreshed here too, so the scrambled boxes match the entries even if OK is triggered without
  // the code or name box having been left.
  show_scrambled();
  const install_entries entries{.code = code_box->value(),
                                .name = name_box->value(),
                                .postcode = postcode_box->value(),
                                .town = town_box->value(),
                                .street = street_box->value(),
                                .drive = drive_box->value()};
  try {
    // Thrown inside the try, so a context without drives reaches the user through the same message
    // as a failed installation.
    if (ctx_.drives == nullptr) throw install_error("A meghajtók nem érhetők el.");
    install(template_folder_, *ctx_.drives, entries);
  } catch (const install_error& e) {
    ctx_.mb.show({.text = e.what(), .title = "Installálás", .icon = mb_icon::stop});
    // Returning without accept() keeps the window and the typed values, so the user can correct an
    // entry and press OK again. Exceptions of other types are not caught here.
    return;
  }
  ctx_.mb.show(
      {.text = "Sikeres installálás !", .title = "Installálás", .icon = mb_icon::exclamation});
  accept();
}

}  // namespace balnex::maintenance
