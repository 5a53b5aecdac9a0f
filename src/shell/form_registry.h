// form_registry: the program's forms by name, so that the menu can open
// any of them without knowing its class.
//
// Start-up registers each form under the name of the menu button that
// opens it ("forg", "cikkek", "nevjegy") with a factory that makes the
// modal dialog over a parent with the form context. open() makes the form,
// runs it modally and returns its result. A name nobody registered opens a
// placeholder that says which form would have opened, so every menu
// button works while forms are still being written. A form that cannot
// open its tables because another desk keeps the database's commit lock
// too long is not opened: the user is told (busy_message) and the result
// is Rejected.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/form_context.h"

namespace balnex::shell {

class form_registry {
 public:
  using factory = std::function<std::unique_ptr<QDialog>(QWidget* parent, form_context& ctx)>;

  void register_form(const std::string& name, factory make);
  bool contains(const std::string& name) const { return factories_.count(name) != 0; }

  // Runs the form modally; `caption` names it in the placeholder. Returns
  // QDialog's result code.
  int open(const std::string& name, QWidget* parent, form_context& ctx,
           const std::string& caption = {}) const;

  // What the user is told when another desk keeps the commit lock while a
  // form opens its tables.
  static message busy_message();
  // The text of the placeholder for a form that is not there yet.
  static std::string placeholder_text(const std::string& name, const std::string& caption);

 private:
  std::map<std::string, factory> factories_;
};

}  // namespace balnex::shell
