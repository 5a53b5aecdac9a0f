/*
 * Builds the window for updating over FTP and connects its buttons to the update session's
 * functions. The connection boxes are filled once from the settings; after that each action reads
 * them afresh, so an update or download uses what is typed even if it was not recorded. The
 * session functions return messages, which the form shows in order, and it closes itself only when
 * nothing newer exists or the installation has started.
 */
#include "maintenance/update/frissites_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

#include "maintenance/update/update_rules.h"

namespace balnex::maintenance::update {

namespace fs = std::filesystem;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string text_of(const QLineEdit* box) { return box->text().toStdString(); }

// The exclamation case leaves the switch and shares the final return, so a value outside the
// enumeration gets that icon as well.
mb_icon icon_of(message_icon icon) {
  switch (icon) {
    case message_icon::stop:
      return mb_icon::stop;
    case message_icon::information:
      return mb_icon::information;
    case message_icon::exclamation:
      break;
  }
  return mb_icon::exclamation;
}

QLineEdit* box(QWidget* parent, int length) {
  auto* b = new QLineEdit(parent);
  b->setMaxLength(length);
  return b;
}

}  // namespace

// The context, client and picker are kept as references and must outlive the form. The widgets get
// a parent, so Qt deletes them with the window.
frissites_form::frissites_form(QWidget* parent, shell::form_context& ctx,
                               platform::ftp_client& client, platform::folder_picker& picker,
                               std::function<void()> end_program)
    : modal_form(parent, "Rendszerfrissítés / állomány letöltés FTP-ről"),
      ctx_(ctx),
      client_(client),
      picker_(picker),
      end_program_(std::move(end_program)),
      program_folder_(ctx.env.fokonyvtar) {
  // Read before the connection settings, which need it for their defaults. It is kept for the
  // plain_ftp flag and for the later session calls.
  installation_ = read_installation_settings(program_folder_ / "balnex.ini");
  const connection_settings shown = read_connection_settings(program_folder_, installation_);

  auto* layout = new QVBoxLayout(this);
  auto* connection = new QGroupBox("FTP kapcsolat", this);
  auto* grid = new QGridLayout(connection);
  server_ = box(connection, 60);
  folder_ = box(connection, 60);
  user_ = box(connection, 60);
  password_ = box(connection, 60);
  password_->setEchoMode(QLineEdit::Password);  // a "*" for every character
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"FTP szerver", server_}, {"Könyvtár", folder_}, {"User név", user_}, {"Password", password_}};
  int row = 0;
  for (const auto& [caption, b] : rows) {
    grid->addWidget(new QLabel(caption, connection), row, 0);
    // The counter moves on only after the caption and its box are placed. It ends at 4, so the
    // record button lands below the boxes in rows 0 to 3.
    grid->addWidget(b, row++, 1);
  }
  server_->setText(q(shown.server));
  folder_->setText(q(shown.folder));
  user_->setText(q(shown.user));
  password_->setText(q(shown.password));
  record_ = new QPushButton("Rögzít", connection);
  record_->setToolTip("Véglegesíti az FTP-paramétereket");
  grid->addWidget(record_, row, 1);
  layout->addWidget(connection);

  auto* program = new QGroupBox("Program frissítés", this);
  auto* program_row = new QHBoxLayout(program);
  update_ = new QPushButton("Letöltés és frissítés", program);
  program_row->addWidget(update_);
  program_row->addWidget(new QLabel("Frissítés verziója:", program));
  version_ = new QLabel(program);
  program_row->addWidget(version_);
  layout->addWidget(program);

  auto* other = new QGroupBox("Egyéb", this);
  auto* other_grid = new QGridLayout(other);
  file_name_ = box(other, 60);
  target_ = box(other, 200);
  // Setting the text from code does not emit editingFinished, so opening the window does not check
  // the folder.
  target_->setText(q(ctx.env.kurdir + "\\"));
  browse_ = new QPushButton("Tallóz", other);
  download_ = new QPushButton("Letöltés", other);
  other_grid->addWidget(new QLabel("Fájlnév:", other), 0, 0);
  other_grid->addWidget(file_name_, 0, 1);
  other_grid->addWidget(new QLabel("Cél-mappa:", other), 1, 0);
  other_grid->addWidget(target_, 1, 1);
  other_grid->addWidget(browse_, 1, 2);
  other_grid->addWidget(download_, 2, 1);
  layout->addWidget(other);

  exit_ = new QPushButton("Kilépés", this);
  exit_->setToolTip("Kilépés");
  layout->addWidget(exit_);

  connect(record_, &QPushButton::clicked, this, &frissites_form::record);
  connect(update_, &QPushButton::clicked, this, &frissites_form::update);
  connect(download_, &QPushButton::clicked, this, &frissites_form::download);
  // Fires on Enter and when the box loses the focus. The result is dropped because the message has
  // already been shown and the user may go on; download checks the folder again.
  connect(target_, &QLineEdit::editingFinished, this, [this] { (void)leave_target(); });
  connect(browse_, &QPushButton::clicked, this, [this] {
    const platform::folder_request asked{
        .title = "Letöltés ide:", .start_folder = ctx_.env.kurdir, .prompt = "Mappák"};
    // Cancelling gives no folder and leaves the box as it was. A chosen path is tidied later, when
    // the box is left or a download starts.
    if (const auto chosen = picker_.pick(asked)) {
      target_->setText(q(chosen->string()));
    }
  });
  connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
}

connection_settings frissites_form::boxes() const {
  // The values are matched by position, so this order must follow the members of
  // connection_settings.
  return {text_of(server_), text_of(folder_), text_of(user_), text_of(password_)};
}

update_notice frissites_form::notice() {
  // Captures the form itself, so the function must not be called after the form is gone.
  return [this](const std::string& text) { ctx_.mb.notice(text, 1); };
}

void frissites_form::show_all(const std::vector<update_message>& messages) {
  for (const auto& m : messages) ctx_.mb.show({m.text, m.title, icon_of(m.icon)});
}

bool frissites_form::leave_target() {
  const std::string tidied = tidied_target_folder(text_of(target_));
  // The tidied text goes back into the box even when the folder turns out not to exist, so the
  // user sees what was looked for.
  target_->setText(q(tidied));
  // Without a drive list no folder can be confirmed, and it counts as missing.
  if (ctx_.drives != nullptr && existing_target_folder(*ctx_.drives, tidied)) return true;
  ctx_.mb.show({"Nem létező könyvtár!", "", mb_icon::none});
  return false;
}

void frissites_form::record() {
  try {
    record_connection_settings(program_folder_, boxes());
  } catch (const std::exception& refused) {
    ctx_.mb.show({std::string("Az FTP-paraméterek nem írhatók ki:\n") + refused.what(),
                  "Sikertelen!", mb_icon::exclamation});
  }
}

void frissites_form::warn_of_plain_ftp() {
  if (installation_.plain_ftp) {
    ctx_.mb.show({std::string(plain_ftp_warning), "", mb_icon::exclamation});
  }
}

void frissites_form::update() {
  // Before the check, since that is what uses the connection and the password.
  warn_of_plain_ftp();
  const update_check check =
      check_for_update(client_, program_folder_, boxes(), installation_, notice());
  // Set before the messages, so the version is already visible behind them.
  version_->setText(q(check.version));
  show_all(check.messages);
  // Nothing is left to do, so the window closes. After any other outcome except a started
  // installation it stays open, and the user can correct the boxes.
  if (check.outcome == update_check::result::nothing_newer) {
    accept();
    return;
  }
  if (check.outcome != update_check::result::due || ctx_.launcher == nullptr) return;
  ctx_.mb.notice("Frissítés...", 1);
  std::string error;
  // On failure the reason comes back in `error` and the program keeps running; it may end only
  // once the installer has really started.
  if (!start_installation(*ctx_.launcher, program_folder_, check.version, error)) {
    ctx_.mb.show({"A frissítő program nem indult el:\n" + error, "Sikertelen!",
                  mb_icon::exclamation});
    return;
  }
  accept();
  // The window is closed first and the callback comes last, so nothing of the form is used after
  // it. Calling an empty std::function would throw, hence the test.
  if (end_program_) end_program_();
}

void frissites_form::download() {
  const std::string name = trimmed(text_of(file_name_));
  std::optional<fs::path> target;
  // An empty name skips the folder check and the warning, but the session function is still
  // called, and its messages are what the user sees.
  if (!name.empty()) {
    const std::string tidied = tidied_target_folder(text_of(target_));
    target_->setText(q(tidied));
    // Repeats the check of leave_target because the resolved folder itself is needed here, and
    // because a path set by the browse button has not passed through that check.
    target = ctx_.drives ? existing_target_folder(*ctx_.drives, tidied) : std::nullopt;
    if (!target) {
      ctx_.mb.show({"Nem létező könyvtár!", "", mb_icon::none});
      return;
    }
    // Only once the name and folder have held up, so the user is not warned about a transfer that
    // will not be tried.
    warn_of_plain_ftp();
  }
  // The empty path stands in only when the name is empty; with a name, a missing folder has
  // already returned above.
  show_all(download_named_file(client_, boxes(), installation_, name, target.value_or(fs::path()),
                               notice()));
}

}  // namespace balnex::maintenance::update
