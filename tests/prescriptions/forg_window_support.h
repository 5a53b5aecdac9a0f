// forg_window_support: what the prescription form's window tests share:
// the form opened on a fixture with a scripted message box, keys typed
// into whatever has the focus, the modal window that opens next answered,
// and screenshots of the form with a message over it.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "editing/window_support.h"
#include "forg_fixture.h"
#include "prescriptions/window/forg_form.h"

// Texts and lists of texts printed when a comparison fails.
namespace std {
inline char* toString(const std::string& s) { return QTest::toString(QString::fromStdString(s)); }
inline char* toString(const std::vector<std::string>& v) {
  QString all;
  for (const std::string& s : v) all += QString::fromStdString(s) + QStringLiteral("\n");
  return QTest::toString(all);
}
}  // namespace std

namespace balnex::prescriptions::testing {

using editing::button;
using editing::edit_state;
using editing::testing::click_in_window;
using editing::testing::focused;
using editing::testing::save_screenshot;
using editing::testing::show_and_wait;

inline const rx_service bath{"110111110", "Kádfürdő"};
inline const rx_service massage{"120120200", "Gyógymasszázs"};
inline const rx_service mud{"130130301", "Iszappakolás"};  // at most 20 treatments

// The three services and serial 41 of 2024.10.20 at the place "Strand",
// prescribed 2024.10.01 and redeemed 2024.10.03, with a line of five
// massages.
inline void serial_41(forg_fixture& fx) {
  fx.add_service(bath);
  fx.add_service(massage);
  fx.add_service(mud);
  fx.add_prescription({.sorszam = 41,
                       .datum = day(2024, 10, 20),
                       .orvos = identifier("010123456789012"),
                       .taj = "123456788",
                       .forghely = "3001",
                       .jog = 1,
                       .fdat = day(2024, 10, 1),
                       .bdat = day(2024, 10, 3),
                       .bno = "M1690"});
  fx.add_line(41, massage.cikk, massage.cikknev, 5);
}

// A fixture's form, open and shown, with the test's context.
struct open_forg {
  editing::testing::test_context t;
  std::unique_ptr<forg_form> form;

  explicit open_forg(forg_fixture& fx, forg_options options = {},
                     const std::function<void(environment&)>& set_up = {}) {
    t.ctx.areas = &fx.areas();
    if (set_up) set_up(t.env);
    form = std::make_unique<forg_form>(nullptr, t.ctx, std::move(options));
    show_and_wait(form.get());
  }
  forg_form& operator*() { return *form; }
  forg_form* operator->() { return form.get(); }
  void press(editing::button b) { editing::testing::press(*form->gomb, b); }
};

// A key as the keyboard gives it: through the window of the focused
// widget, so that shortcuts and mnemonics answer it too.
inline void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(focused(), static_cast<Qt::Key>(k), mods);
}
inline void type(const QString& text) { editing::testing::type_chars(focused(), text); }
inline void type_and_tab(const QString& text) {
  type(text);
  key(Qt::Key_Tab);
}
// Erases what the focused box shows.
inline void erase() {
  auto* box = qobject_cast<QLineEdit*>(focused());
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
}

// The diagnosis, which a prescription without a correction type needs
// before it can be saved.
inline void type_bno(forg_form& f, const QString& code = QStringLiteral("M1690")) {
  f.bno->setFocus(Qt::TabFocusReason);
  type(code);
  QTest::keyClick(f.bno, Qt::Key_Return);
}

// Runs `act` on the modal window that opens next.
inline void on_next_window(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* w = QApplication::activeModalWidget();
    QVERIFY(w != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    act(w);
  });
}

inline std::string text_of(QLineEdit* box) { return box->text().toStdString(); }

// The form with a message box of the real kind drawn over its centre,
// for a screenshot of what the user sees when a check refuses.
inline QString screenshot_with_message(QWidget* form, const QString& name, const message& m) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(m.title),
                  QString::fromStdString(m.text), QMessageBox::Ok, form);
  box.adjustSize();
  QPixmap shot = form->grab();
  const QPixmap over = box.grab();
  QPainter painter(&shot);
  painter.drawPixmap((shot.width() - over.width()) / 2, (shot.height() - over.height()) / 2, over);
  painter.end();
  return balnex::testing::save_picture(shot, name);
}

}  // namespace balnex::prescriptions::testing
