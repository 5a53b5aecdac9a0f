/*
 * Builds a one-column window of labels and an OK button, all in the constructor. The texts of env
 * and maker are copied into the widgets, so neither has to outlive the call. The maker's rows come
 * from one small helper, and the handling of keys and closing is that of modal_form.
 */
#include "shell/nevjegy_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/form_style.h"

namespace balnex::shell {

nevjegy_form::nevjegy_form(QWidget* parent, const environment& env, const maker_info& maker)
    : modal_form(parent, QStringLiteral("Névjegy")) {
  QVBoxLayout* column = form_column(this);
  column->setSpacing(4);

  auto* product = new QLabel(QStringLiteral("Aquivel"));
  product->setFont(form_font(26, true));
  product->setStyleSheet(QStringLiteral("color: #1e4f96;"));
  product->setAlignment(Qt::AlignCenter);
  column->addWidget(product);

  auto* oepver = new QLabel(QStringLiteral("OEPver: QZ 2.00"));
  oepver->setAlignment(Qt::AlignCenter);
  column->addWidget(oepver);

  auto* subtitle = new QLabel(QStringLiteral("Gyógyfürdő elszámolási rendszer"));
  subtitle->setFont(form_font(12, true));
  subtitle->setAlignment(Qt::AlignCenter);
  column->addWidget(subtitle);

  // Disabled, the box takes neither focus nor input, so it shows the text without being a stop for
  // Tab.
  auto* version = new QLineEdit(QString::fromStdString(env.verzio));
  version->setEnabled(false);
  version->setAlignment(Qt::AlignCenter);
  version->setMinimumWidth(300);
  column->addWidget(version);
  column->addSpacing(8);

  auto* maker_grid = new field_grid;
  auto add = [&](const char* label, const std::string& text) {
    // An empty text gets no row, so no caption stands beside a blank.
    if (text.empty()) return;
    auto* value = new QLabel(QString::fromStdString(text));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    maker_grid->add_row(QString::fromUtf8(label), value);
  };
  add("Készítette:", maker.name);
  add("Cím:", maker.address);
  add("Telefon:", maker.phone);
  add("Fax:", maker.fax);
  add("E-mail:", maker.email);
  add("Terméktámogatás:", maker.support_phone);
  column->addLayout(maker_grid);
  if (maker.no_contacts()) {
    auto* unset = new QLabel(QStringLiteral("A készítő elérhetőségei nincsenek beállítva (") +
                             QString::fromUtf8(maker_file_name.data(), maker_file_name.size()) +
                             QStringLiteral(")."));
    unset->setStyleSheet(QStringLiteral("color: #505050;"));
    column->addWidget(unset);
  }

  ok_ = new QPushButton(QStringLiteral("OK"));
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  column->addLayout(button_row({ok_}));
  ok_->setDefault(true);
  // The focus matters besides the default mark: modal_form presses a button on Enter when that
  // button holds the focus, and otherwise moves on to the next child.
  ok_->setFocus();
}

}  // namespace balnex::shell
