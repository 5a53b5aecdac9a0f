/*
 * Turns a dispatch code into the call of one form hook and gives back its answer as a bool.
 */
#include "editing/hook_dispatch.h"

#include <stdexcept>
#include <string>

namespace balnex::editing {

bool call_hook(edit_hooks& hooks, std::string_view code) {
  namespace dc = dispatch_code;
  if (code == dc::modify_before) return hooks.modify_before_function();
  if (code == dc::modify_after) return hooks.modify_after_function();
  if (code == dc::append_before) return hooks.append_before_function();
  if (code == dc::append_after) return hooks.append_after_function();
  if (code == dc::delete_check) return hooks.delete_function();
  // This hook returns nothing, as do find and print; true stands in for their answer, so they can
  // never refuse.
  if (code == dc::delete_confirmed) {
    hooks.delete_confirmed_function();
    return true;
  }
  if (code == dc::find) {
    hooks.find_function();
    return true;
  }
  if (code == dc::print) {
    hooks.print_function();
    return true;
  }
  // An unknown code throws, so a mistyped one cannot pass for a check that allowed or refused.
  throw std::invalid_argument("no controller hook has the dispatch code \"" + std::string(code) +
                              "\"");
}

}  // namespace balnex::editing
