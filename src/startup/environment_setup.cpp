/*
 * Fills the environment with start values, folder paths and flags that tell whether certain files
 * exist. set_start_values has to run first, because it replaces the whole environment and sets
 * fokonyvtar, from which set_vanbno and set_folder_paths derive their paths. Only the making of a
 * folder reports failure, by throwing; the flags simply become false.
 */
#include "startup/environment_setup.h"

#include <system_error>

#include "platform/case_insensitive_paths.h"
#include "platform/dos_path.h"
#include "routines/program_error.h"
#include "startup/error_info.h"
#include "startup/folder_tables.h"

namespace balnex {
namespace {

std::filesystem::path made_folder(const std::filesystem::path& parent, const char* name) {
  // Looking without regard to case first avoids a second folder "excel" beside an existing
  // "EXCEL".
  if (auto there = platform::find_existing(parent / name)) return *there;
  const auto folder = parent / name;
  std::error_code ec;
  std::filesystem::create_directory(folder, ec);
  if (ec)
    throw program_error(
        error_number::file_access,
        "A könyvtár nem hozható létre: " + folder.string() + " (" + ec.message() + ")",
        std::string("MD ") + name);
  return folder;
}

bool exists_as(platform::drives& drives, const char* dos_path, bool folder) {
  // A DOS path that cannot be resolved counts as absent, as does an entry of the wrong kind: a
  // folder named like the program does not set evan.
  const auto path = platform::resolve_dos_path(drives, dos_path);
  if (!path) return false;
  const auto found = platform::find_existing(*path);
  if (!found) return false;
  std::error_code ec;
  return folder ? std::filesystem::is_directory(*found, ec)
                : std::filesystem::is_regular_file(*found, ec);
}

}  // namespace

std::string folder_text(const std::filesystem::path& folder) {
  // Normalising comes first, so "/a/b/../c/" becomes "/a/c/" and then loses its last separator;
  // the size test in the loop keeps the root "/" whole.
  std::string text = folder.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string folder_text_with_separator(const std::filesystem::path& folder) {
  std::string text = folder_text(folder);
  // The root already ends in a separator and must not get a second one.
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

std::filesystem::path program_folder_of(const environment& env) { return env.fokonyvtar; }

void set_start_values(environment& env, const std::filesystem::path& program_folder,
                      bool developer_mode) {
  env = environment{};
  env.fokonyvtar = folder_text(program_folder);
  env.kurdir = env.fokonyvtar;
  env.j_fejl = developer_mode;
}

void set_vanbno(environment& env) {
  env.vanbno = existing_table_file(program_folder_of(env) / "data", "bnotorzs").has_value();
}

void set_folder_paths(environment& env) {
  const auto home = program_folder_of(env);
  env.home_path = folder_text_with_separator(home);
  env.excel_path = folder_text_with_separator(made_folder(home, "excel"));
  env.tb_path = folder_text_with_separator(made_folder(home, "tbfelad"));
}

void set_ejelent_flags(environment& env, platform::drives& drives) {
  env.evan = exists_as(drives, ejelent_program, false);
  env.ejelent_folder = exists_as(drives, ejelent_folder, true);
}

}  // namespace balnex
