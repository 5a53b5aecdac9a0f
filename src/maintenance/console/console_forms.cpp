/*
 * Registers the factories of the console, the table-change runner and the install window, and
 * gives the console an opener that turns the name typed after OPEN into a window from the same
 * registry.
 */
#include "maintenance/console/console_forms.h"

#include "maintenance/console/c128_form.h"
#include "maintenance/console/dbu_form.h"
#include "maintenance/install/install_form.h"
#include "maintenance/install/installation.h"

#include <cctype>

namespace balnex::maintenance::console {
namespace {

// OPEN name: a window the program has registered, never the console
// itself (its history is closed while a command runs).
class registry_opener final : public window_opener {
 public:
  registry_opener(shell::form_registry& forms, QWidget* parent, shell::form_context& ctx)
      : forms_(forms), parent_(parent), ctx_(ctx) {}
  bool open_window(const std::string& typed) override {
    std::string name = typed;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The console cannot open a second console, in whatever case the name was typed ("DBU" is
    // "dbu" by now); false tells the caller that nothing was opened.
    if (name == "dbu" || !forms_.contains(name)) return false;
    forms_.open(name, parent_, ctx_);
    return true;
  }

 private:
  shell::form_registry& forms_;
  QWidget* parent_;
  shell::form_context& ctx_;
};

class registered_dbu final : public dbu_form {
 public:
  // The base class is built before opener_ and destroyed after it, so only the address is handed
  // over here: dbu_form may keep the pointer but must not call through it in its constructor or
  // destructor.
  registered_dbu(shell::form_registry& forms, QWidget* parent, shell::form_context& ctx)
      : dbu_form(parent, ctx, &opener_), opener_(forms, this, ctx) {}

 private:
  registry_opener opener_;
};

}  // namespace

void register_console_forms(shell::form_registry& forms) {
  forms.register_form("dbu", [&forms](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<registered_dbu>(forms, parent, ctx);
  });
  forms.register_form("c128", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<c128_form>(parent, ctx);
  });
  forms.register_form("install", [](QWidget* parent, shell::form_context& ctx) {
    return std::make_unique<install_form>(parent, ctx, default_template_folder());
  });
}

}  // namespace balnex::maintenance::console
