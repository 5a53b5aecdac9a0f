// hook_dispatch: the fixed code texts by which the controller's dispatcher
// (aaaa_checkprocedure) chooses a form hook, and the call itself.
//
// The controller wraps call_hook in the selection save and restore; this
// file only maps a code to its hook. Qt-free.
#pragma once

#include <string_view>

#include "editing/edit_hooks.h"

namespace balnex::editing {

namespace dispatch_code {
inline constexpr std::string_view modify_before = "Modositas elott";
inline constexpr std::string_view modify_after = "Modositas utan";
inline constexpr std::string_view append_before = "Uj tetel elott";
inline constexpr std::string_view append_after = "Uj tetel utan";
inline constexpr std::string_view delete_check = "Torles";
inline constexpr std::string_view delete_confirmed = "Torles utan";
inline constexpr std::string_view find = "Find button";
inline constexpr std::string_view print = "Print button";
}  // namespace dispatch_code

// Calls the hook the code names and returns its answer; hooks without an
// answer (find, print, the confirmed delete) answer true. Throws
// std::invalid_argument for a code that names no hook: a fault of the
// program.
bool call_hook(edit_hooks& hooks, std::string_view code);

}  // namespace balnex::editing
