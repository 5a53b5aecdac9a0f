// The current settlement code at the end of start-up (steps 19 to 24):
// the institution's globals, the last-used item, the work table w_fd, the
// first-use test, the code's paths and the exchange folders of the code
// that exchanges prescriptions.
#pragma once

#include <filesystem>
#include <string>

#include "routines/environment.h"
#include "routines/message_box.h"
#include "startup/code_folders.h"
#include "store/table/table.h"

namespace balnex {

// The one code that exchanges prescriptions with another site.
inline constexpr std::string_view exchange_code = "204749";

// Step 19: gyfnev and tbkod unscrambled and varos from the first ceg
// record; utsocikk, the item of the physically last forgtet record.
void read_current_code(environment& env, store::vfs& fs, const std::filesystem::path& folder,
                       const store::table_options& options);

// The main window's caption for the current code.
std::string code_caption(const environment& env);

// Step 20: w_fd in the program folder made anew with the structure of the
// code's forgdat and its first record (none when it has none).
void recreate_w_fd(store::vfs& fs, const std::filesystem::path& program_folder,
                   const std::filesystem::path& folder, const store::table_options& options);

// Step 22: ceg.tbzar is empty (the code's settlement was never set up).
bool settlement_never_set_up(store::vfs& fs, const std::filesystem::path& folder,
                             const store::table_options& options);
// ceg.ejelnev is not empty (xejelent).
bool has_ejelent_user(store::vfs& fs, const std::filesystem::path& folder,
                      const store::table_options& options);

// Step 23: tbutv (the code's folder, trailing separator) and ytbkod.
void set_code_paths(environment& env, const code_folder& current);

// Step 24, the folders: AKFOG and AKKULD in the program folder, made when
// missing; each that cannot be made is reported ("Könyvtár hiba") and
// start-up goes on.
void prepare_exchange_folders(const environment& env, message_box& box);

}  // namespace balnex
