// icon_button: a small button that shows a picture and says what it does
// in its tooltip (the record controller's navigation and editing buttons,
// the lookups' search buttons).
#pragma once

#include <QToolButton>

#include "shell/kit_icons.h"

namespace balnex::shell {

class icon_button : public QToolButton {
  Q_OBJECT

 public:
  icon_button(const QIcon& icon, const QString& tooltip, QWidget* parent = nullptr);
  icon_button(kit_icon icon, const QString& tooltip, QWidget* parent = nullptr);
};

}  // namespace balnex::shell
