/*
 * Registers a factory that captures nothing: the environment comes from the form_context given at
 * opening, and the texts read then are handed to the new form.
 */
#include "shell/shell_forms.h"

#include <filesystem>

#include "platform/case_insensitive_paths.h"
#include "routines/maker_info.h"
#include "shell/nevjegy_form.h"

namespace balnex::shell {

void register_shell_forms(form_registry& forms) {
  forms.register_form("nevjegy", [](QWidget* parent, form_context& ctx) {
    // With no folder set, the result follows the process's current folder at that moment.
    const std::filesystem::path program_folder = ctx.env.fokonyvtar.empty()
                                                     ? std::filesystem::current_path()
                                                     : std::filesystem::path(ctx.env.fokonyvtar);
    const maker_info maker =
        read_maker_info(platform::resolve_case(program_folder / maker_file_name));
    return std::make_unique<nevjegy_form>(parent, ctx.env, maker);
  });
}

}  // namespace balnex::shell
