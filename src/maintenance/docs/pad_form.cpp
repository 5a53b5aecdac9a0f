/*
 * Builds the viewer window and wires its buttons to two methods that share nothing but the text in
 * the name box. Browsing replaces that text, and showing hands it to the opener as it stands,
 * typed or chosen. Only a failed hand-over brings up a message and closes the window; after a
 * successful one it stays open for another document.
 */
#include "maintenance/docs/pad_form.h"

#include <QTimer>
#include <exception>
#include <filesystem>

#include "platform/explorercmd.h"
#include "shell/form_style.h"

namespace balnex::maintenance::docs {

const char* const missing_reader_text =
    "Hiányzó PDF-olvasó komponens!\n\n"
    "(Letölthető az Internetről: pl.: \"Adobe Reader\", vagy \"Foxit Reader\")";

namespace {

// Room for a whole path: a name cut short would open another file.
constexpr int name_length = 254;

// The error_code form keeps an unreadable current folder from throwing. The empty path it gives
// then leaves plain "kezikonyv.pdf" in the box.
std::filesystem::path current_folder() {
  std::error_code ec;
  auto folder = std::filesystem::current_path(ec);
  return ec ? std::filesystem::path() : folder;
}

}  // namespace

pad_form::pad_form(QWidget* parent, shell::form_context& ctx, platform::document_opener& opener,
                   platform::file_open_dialog& dialog)
    : modal_form(parent, QStringLiteral("Dokumentáció megtekintése")),
      ctx_(ctx),
      opener_(opener),
      dialog_(dialog) {
  QVBoxLayout* column = shell::form_column(this);
  auto* top = new shell::field_grid;
  name_box = new shell::line_box;
  name_box->set_max_length(name_length);
  name_box->setMinimumWidth(420);
  name_box->set_value((current_folder() / "kezikonyv.pdf").string());
  top->add_row(QStringLiteral("Dokumentáció neve:"), name_box);
  column->addLayout(top);

  browse_button = new QPushButton(QStringLiteral("Tallóz"));
  show_button = new QPushButton(QStringLiteral("Megjelenítés"));
  exit_button = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  column->addLayout(shell::button_row({browse_button, show_button, exit_button}));
  shell::style_form(this);

  connect(browse_button, &QPushButton::clicked, this, [this] { browse(); });
  connect(show_button, &QPushButton::clicked, this, [this] { show_document(); });
  connect(exit_button, &QPushButton::clicked, this, [this] { reject(); });
  // The box already holds a name, so the focus starts on the button that shows it.
  show_button->setFocus();
}

void pad_form::browse() {
  const auto chosen = dialog_.choose({.title = "Dokumentum kiválasztása",
                                      .open_button = "Kiválaszt",
                                      .start_folder = current_folder(),
                                      .filter_name = "Választás",
                                      .patterns = {"*.doc", "*.pdf"}});
  // When the dialog returns no path the box is emptied and the earlier name is lost; show_document
  // then does nothing until a name is entered.
  name_box->set_value(chosen ? chosen->string() : std::string());
}

void pad_form::show_document() {
  const std::string name = name_box->value();
  if (name.empty()) return;
  bool failed = false;
  try {
    // Above 32 is handed over; 32 or less from the desktop's opener means
    // it could not be started at all, which is the missing reader here.
    failed = platform::explorercmd(opener_, name, "", "open") <= 32;
  } catch (const std::exception&) {
    // An exception and a low answer end in the same message: 32 counts as failed, 33 as handed
    // over.
    failed = true;
  }
  if (!failed) return;
  ctx_.mb.show({.text = missing_reader_text, .icon = mb_icon::exclamation});
  // The zero timer closes the window from the event loop, after this click handler has returned.
  // With the window as its context, the timer does not fire if the window is destroyed first.
  QTimer::singleShot(0, this, [this] { reject(); });
}

}  // namespace balnex::maintenance::docs
