/*
 * Shows a frameless modal menu and opens the form behind the button the user picks by mouse,
 * arrows, Enter or letter. The first show starts a timer that grows the logo; its end, a key or a
 * click leads to beallitas(), which reveals the groups and sets every button from model_. Key
 * presses on the buttons are filtered into handle_key(), and a chosen button goes through
 * run_button(), which opens the form and afterwards calls beallitas(true) to refresh. opened_
 * tells whether the menu has been revealed, in_form_ whether a form is open.
 */
#include "shell/main_menu.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "routines/text_routines.h"
#include "shell/form_style.h"
#include "shell/menu_clock.h"
#include "shell/menu_logo.h"
#include "shell/menugomb_kozepes.h"

namespace balnex::shell {
namespace {

constexpr QSize button_size{200, 44};

QString caption_of(const menugomb_kozepes& b) {
  // The bar becomes a blank and simplified() merges runs of blanks, so a tag "A| B" gives the
  // caption "A B".
  return b.tag().replace(QLatin1Char('|'), QLatin1Char(' ')).simplified();
}

std::optional<menu_direction> arrow(int key) {
  switch (key) {
    case Qt::Key_Up:
      return menu_direction::up;
    case Qt::Key_Down:
      return menu_direction::down;
    case Qt::Key_Left:
      return menu_direction::left;
    case Qt::Key_Right:
      return menu_direction::right;
    default:
      return std::nullopt;
  }
}

}  // namespace

main_menu::main_menu(QWidget* parent, form_context& ctx, const form_registry& forms,
                     menu_options options, menu_hooks hooks)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      ctx_(ctx),
      forms_(forms),
      options_(options),
      hooks_(std::move(hooks)) {
  setModal(true);
  setObjectName(QStringLiteral("main_menu"));
  style_form(this);
  if (parent != nullptr)
    setGeometry(parent->window()->geometry());
  else
    resize(1040, 720);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(18, 14, 18, 14);
  root->setSpacing(10);

  auto* header = new QHBoxLayout;
  title_ = new QLabel(QStringLiteral("Aquivel - Gyógyfürdő elszámolási rendszer"));
  title_->setFont(form_font(16, true));
  title_->setStyleSheet(QStringLiteral("color: #163e7a;"));
  header->addWidget(title_);
  header->addStretch(1);
  archive_ = new QLabel(QStringLiteral("ARCHÍV ") + QString::fromStdString(ctx_.env.arhivev));
  archive_->setFont(form_font(18, true));
  archive_->setStyleSheet(QStringLiteral("color: #c00000;"));
  archive_->setVisible(!ctx_.env.arhivev.empty());
  header->addWidget(archive_);
  header->addStretch(1);
  clock_ = new menu_clock(ctx_.clock);
  clock_->hide();
  // A click on the clock closes the menu at once, without the question that Escape asks.
  connect(clock_, &menu_clock::clicked, this, &main_menu::close_menu);
  header->addWidget(clock_);
  root->addLayout(header);

  root->addStretch(1);
  logo_ = new menu_logo;
  logo_->setFixedHeight(0);
  root->addWidget(logo_, 0, Qt::AlignCenter);

  auto* columns = new QHBoxLayout;
  columns->setSpacing(14);
  const auto captions = menu_group_captions();
  std::vector<QVBoxLayout*> group_layouts;
  for (std::string_view caption : captions) {
    auto* group =
        new QGroupBox(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    group->setStyleSheet(QStringLiteral(
        "QGroupBox { font-weight: bold; color: #163e7a; border: 1px solid #7f9cc8; border-radius: "
        "8px;"
        " margin-top: 12px; background: rgba(255,255,255,110); }"
        "QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 4px; }"));
    auto* inner = new QVBoxLayout(group);
    inner->setContentsMargins(10, 16, 10, 10);
    inner->setSpacing(8);
    group->hide();
    groups_.push_back(group);
    group_layouts.push_back(inner);
    columns->addWidget(group, 0, Qt::AlignTop);
  }
  root->addLayout(columns);
  root->addStretch(1);

  auto* footer = new QHBoxLayout;
  for (const menu_button_def& def : menu_buttons()) {
    auto* b = new menugomb_kozepes(def);
    b->setFixedSize(button_size);
    b->set_text_colour(QColor(255, 255, 255));
    b->hide();
    // The dialog sees a button's key presses before the button does, so arrows, Enter and letters
    // follow the menu's rules instead of the button's own.
    b->installEventFilter(this);
    const QString name = b->name();
    b->set_action([this, name] { run_button(name); });
    buttons_[name] = b;
    // def.group is an index into the captions in their order and must stay below their number; a
    // negative group puts the button in the footer.
    if (def.group >= 0)
      group_layouts[def.group]->addWidget(b, 0, Qt::AlignHCenter);
    else
      footer->addWidget(b);
  }
  for (QVBoxLayout* inner : group_layouts) inner->addStretch(1);
  footer->addStretch(1);
  institution_ = new QLabel;
  institution_->setFont(form_font(13, true));
  institution_->setStyleSheet(QStringLiteral("color: #163e7a;"));
  institution_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  footer->addWidget(institution_, 0, Qt::AlignBottom);
  root->addLayout(footer);

  animation_.setInterval(1);
  connect(&animation_, &QTimer::timeout, this, [this] {
    logo_->setFixedHeight(logo_->height() + 1);
    if (logo_->height() >= menu_logo::full_height) {
      animation_.stop();
      // The finished logo stands for 600 ms. A key or click in that time may already have opened
      // the menu, hence the test of opened_ when the pause is over.
      QTimer::singleShot(600, this, [this] {
        if (!opened_) beallitas(false);
      });
    }
  });
  // This sets opened_ before the dialog is shown, so showEvent() does not start the timer.
  if (!options_.animate) beallitas(false);
}

menugomb_kozepes* main_menu::button(const QString& name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

// Works out the button states from the environment again on each call, so what a form changed
// there shows on return. The tables are closed first, and only after a form. Only the first call
// reveals the menu and places the focus; later calls leave the focus to run_button().
void main_menu::beallitas(bool after_form) {
  if (after_form && hooks_.close_all_tables) hooks_.close_all_tables();
  model_.apply({.archive = !ctx_.env.arhivev.empty(),
                .ejelent_folder = ctx_.env.ejelent_folder,
                .developer_mode = ctx_.env.j_fejl});
  const bool first = !opened_;
  if (first) {
    opened_ = true;
    animation_.stop();
    logo_->hide();
    for (QGroupBox* g : groups_) g->show();
    clock_->show();
    // With a form open the clock stays still; the guard in run_button() starts it when the form
    // ends.
    if (!in_form_) clock_->start();
  }
  for (auto& [name, b] : buttons_) {
    const std::string n = name.toStdString();
    b->setVisible(model_.shown(n));
    b->setEnabled(model_.enabled(n));
    b->refresh();
  }
  institution_->setText(QString::fromStdString(hooks_.institution_name
                                                   ? hooks_.institution_name()
                                                   : std::string(trim_both(ctx_.env.gyfnev))));
  // The first opening looks this button up by name, so menu_buttons() must contain "forg".
  if (first) button(QStringLiteral("forg"))->setFocus(Qt::OtherFocusReason);
}

// The focus goes to the button the model answers with, which need not be `target`. When there is
// no answer, or no button of that name, the focus stays and the result is false.
bool main_menu::tovabblep(const QString& start, const QString& target, menu_direction d) {
  const auto goal = model_.tovabblep(start.toStdString(), target.toStdString(), d);
  if (!goal) return false;
  menugomb_kozepes* b = button(QString::fromStdString(*goal));
  if (b == nullptr) return false;
  b->setFocus(Qt::OtherFocusReason);
  return true;
}

void main_menu::skip_animation() {
  if (!opened_) beallitas(false);
}

menugomb_kozepes* main_menu::focused_button() const {
  for (const auto& [name, b] : buttons_)
    if (b->hasFocus()) return b;
  return nullptr;
}

// True means the key is used up. Only Tab and Backtab are handed back, for Qt to move the focus;
// unknown keys are swallowed too, so QDialog does not apply its own Escape and Enter handling.
// While the logo is still growing, the first key only opens the menu and has no further effect.
bool main_menu::handle_key(QKeyEvent* event) {
  if (!opened_) {
    skip_animation();
    return true;
  }
  const int key = event->key();
  // The keypad bit is dropped so that arrows and End on the keypad count like the main ones.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  menugomb_kozepes* on = focused_button();
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
  if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
    if (ctx_.mb.show({"Kilép?", "", mb_icon::question, mb_buttons::yes_no, 2}) == mb_answer::yes)
      close_menu();
    return true;
  }
  if (key == Qt::Key_End && mods == Qt::ControlModifier) {
    close_menu();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (on != nullptr) run_button(on->name());
    return true;
  }
  if (const auto d = arrow(key)) {
    if (on != nullptr && mods == Qt::NoModifier) tovabblep(on->name(), on->szomszed(*d), *d);
    return true;
  }
  // Ctrl together with Alt is not taken as a command, because Windows reports AltGr that way and
  // characters typed with it must still count as letters.
  const bool command = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
  const std::u32string typed = event->text().toStdU32String();
  if (!command && typed.size() == 1 && menu_model::is_hot_key(typed[0])) {
    const letter_result r =
        model_.letter(typed[0], on != nullptr ? on->name().toStdString() : std::string());
    // A letter that leads to no button changes nothing; otherwise the focus moves to the button
    // found, and only the `activate` answer also runs it.
    if (r.what != letter_result::kind::none) {
      menugomb_kozepes* target = button(QString::fromStdString(r.button));
      target->setFocus(Qt::ShortcutFocusReason);
      if (r.what == letter_result::kind::activate) run_button(target->name());
    }
  }
  return true;
}

void main_menu::run_button(const QString& name) {
  menugomb_kozepes* b = button(name);
  // Letters and Enter come here without a click on the widget, so availability is asked again;
  // in_form_ keeps a second form from opening over the first.
  if (b == nullptr || in_form_ || !model_.available(name.toStdString())) return;
  if (name ==
      QString::fromUtf8(exit_button_name.data(), static_cast<qsizetype>(exit_button_name.size()))) {
    close_menu();
    return;
  }
  {
    // The clock stands still while the form is open, and runs again however
    // the form ends (an error on its way to the error handler included).
    struct form_open {
      main_menu& m;
      explicit form_open(main_menu& menu) : m(menu) {
        m.in_form_ = true;
        m.clock_->pause();
      }
      ~form_open() {
        m.clock_->start();
        m.in_form_ = false;
      }
    } guard(*this);
    // The steps below count on open() returning only when the form has closed. By then the guard's
    // block has ended, so beallitas(true) runs with in_form_ false.
    forms_.open(name.toStdString(), this, ctx_, caption_of(*b).toStdString());
  }
  // A form that ends the program (restore, code selection, update) says so
  // through menukilep; the menu then closes without refreshing.
  if (ctx_.env.menukilep) {
    close_menu();
    return;
  }
  // After this form there is no refresh: close_all_tables is not called and the buttons keep their
  // state.
  if (name == QStringLiteral("evzaras")) return;
  beallitas(true);
  // The keyboard comes back to the menu: a form that closes right after a
  // message of its own leaves the window manager no window to give the
  // focus to, and the menu's letters would reach nothing.
  activateWindow();
  b->setFocus(Qt::OtherFocusReason);
}

void main_menu::close_menu() { accept(); }

bool main_menu::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && qobject_cast<menugomb_kozepes*>(watched) != nullptr)
    return handle_key(static_cast<QKeyEvent*>(event));
  return QDialog::eventFilter(watched, event);
}

// Keys arrive here when no button has the focus, as during the animation, when the buttons are
// hidden.
void main_menu::keyPressEvent(QKeyEvent* event) {
  if (!handle_key(event)) QDialog::keyPressEvent(event);
}

void main_menu::mousePressEvent(QMouseEvent* event) {
  skip_animation();
  QDialog::mousePressEvent(event);
}

void main_menu::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later show events find started_ set and do not start the animation a second time.
  if (!started_ && !opened_) {
    started_ = true;
    animation_.start();
  }
}

// spontaneous() is true for a close request from the window system; a close made by the program
// itself passes on to QDialog.
void main_menu::closeEvent(QCloseEvent* event) {
  // The menu closes only by its own ways out, never by the window's box.
  if (event->spontaneous())
    event->ignore();
  else
    QDialog::closeEvent(event);
}

void main_menu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient sky(rect().topLeft(), rect().bottomLeft());
  sky.setColorAt(0, QColor(226, 238, 252));
  sky.setColorAt(1, QColor(176, 204, 236));
  p.fillRect(rect(), sky);
}

}  // namespace balnex::shell
