/*
 * Looks up a factory by name, has it build a dialog and runs that dialog modally. The dialog lives
 * no longer than the call to open(), so the result code is all the caller gets back. An unknown
 * name falls through to a small dialog built in place. A busy store ends the call after a message,
 * without reaching exec().
 */
#include "shell/form_registry.h"

#include <QLabel>
#include <QPushButton>

#include "shell/form_style.h"
#include "shell/modal_form.h"
#include "store/file/vfs.h"

namespace balnex::shell {

void form_registry::register_form(const std::string& name, factory make) {
  // A second registration under the same name replaces the first.
  factories_[name] = std::move(make);
}

message form_registry::busy_message() {
  return {"Egy másik munkahely hosszabb ideje írja az adatbázist, ezért az ablak most nem "
          "nyitható meg.\nKérem próbálja később!",
          "Figyelem", mb_icon::exclamation, mb_buttons::ok, 1};
}

std::string form_registry::placeholder_text(const std::string& name, const std::string& caption) {
  // Name "forg" with caption "Forgalom" gives "Forgalom (forg)"; without a caption it is just
  // "forg".
  const std::string shown = caption.empty() ? name : caption + " (" + name + ")";
  return "„" + shown + "” űrlap – még nem készült el.";
}

int form_registry::open(const std::string& name, QWidget* parent, form_context& ctx,
                        const std::string& caption) const {
  auto it = factories_.find(name);
  if (it != factories_.end()) {
    std::unique_ptr<QDialog> form;
    try {
      // Only the construction is inside the try, so a store_busy thrown later, while the form
      // runs, is not caught here.
      form = it->second(parent, ctx);
    } catch (const store::store_busy&) {
      // Another desk keeps the database's commit lock while this form
      // opens its tables: nothing was opened, and the menu stays usable.
      ctx.mb.show(busy_message());
      return QDialog::Rejected;
    }
    // A form is known by its registry name (tests and screenshots find it so).
    if (form->objectName().isEmpty()) form->setObjectName(QString::fromStdString(name));
    return form->exec();
  }
  modal_form placeholder(parent, QString::fromStdString(caption.empty() ? name : caption));
  placeholder.setObjectName(QStringLiteral("placeholder_form"));
  QVBoxLayout* column = form_column(&placeholder);
  auto* text = new QLabel(QString::fromStdString(placeholder_text(name, caption)));
  text->setObjectName(QStringLiteral("placeholder_text"));
  text->setMinimumWidth(360);
  column->addWidget(text);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  QObject::connect(ok, &QPushButton::clicked, &placeholder, &QDialog::accept);
  column->addLayout(button_row({ok}));
  ok->setFocus();
  return placeholder.exec();
}

}  // namespace balnex::shell
