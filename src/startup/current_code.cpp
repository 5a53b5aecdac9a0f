/*
 * Reads what the program must know about the chosen code folder from its tables ceg, forgtet and
 * forgdat, and puts it into the environment, the work table w_fd or a yes/no answer. Each function
 * opens the tables it needs and lets go of them on return, so no table is shared between calls.
 * Only undeleted records count, and a table without one gives empty values, not an error.
 */
#include "startup/current_code.h"

#include <system_error>

#include "platform/case_insensitive_paths.h"
#include "routines/scrambler.h"
#include "startup/environment_setup.h"
#include "startup/folder_tables.h"

namespace balnex {
namespace {

std::optional<store::record_view> first_ceg(store::table& ceg) {
  if (const auto r = first_active_record(ceg)) return ceg.record(*r);
  return std::nullopt;
}

}  // namespace

void read_current_code(environment& env, store::vfs& fs, const std::filesystem::path& folder,
                       const store::table_options& options) {
  {
    // The block ends the life of ceg before forgtet is opened. All three fields are assigned even
    // without a record, so nothing of an earlier code stays behind.
    auto ceg = open_folder_table(fs, folder, "ceg", options);
    const auto company = first_ceg(ceg);
    env.gyfnev = company ? DECRYPT_text(company->raw("gyfnev")) : "";
    env.varos = company ? company->text_trimmed("varos") : "";
    env.tbkod = company ? DECRYPT_text(company->raw("tbkod")) : "";
  }
  auto forgtet = open_folder_table(fs, folder, "forgtet", options);
  const auto last = last_active_record(forgtet);
  env.utsocikk = last ? forgtet.record(*last).text_trimmed("cikk") : "";
}

// Needs tbkod already filled by read_current_code; with fejlec "X" and tbkod "12" it gives "X ( TB
// kód - 12 )".
std::string code_caption(const environment& env) {
  return env.fejlec + " ( TB kód - " + env.tbkod + " )";
}

void recreate_w_fd(store::vfs& fs, const std::filesystem::path& program_folder,
                   const std::filesystem::path& folder, const store::table_options& options) {
  // Opened before the old w_fd is removed: when forgdat is missing this throws and the old work
  // table is still there.
  auto forgdat = open_folder_table(fs, folder, "forgdat", options);
  remove_table_files(fs, program_folder, "w_fd");
  const auto target = program_folder / "w_fd.dbf";
  forgdat.copy_structure(target);
  const auto first = first_active_record(forgdat);
  if (!first) return;
  auto w_fd = store::table::open(fs, target, options);
  store::record_buffer row = w_fd.new_record();
  const store::record_view source = forgdat.record(*first);
  // Copies by position, which holds because w_fd was just made with forgdat's structure; raw bytes
  // pass through without conversion.
  for (std::size_t f = 0; f < w_fd.fields().size(); ++f) row.set_raw(f, source.raw(f));
  w_fd.append(row);
}

bool settlement_never_set_up(store::vfs& fs, const std::filesystem::path& folder,
                             const store::table_options& options) {
  auto ceg = open_folder_table(fs, folder, "ceg", options);
  const auto company = first_ceg(ceg);
  // A ceg without a record and a tbzar that yields no date both count as never set up.
  return !company || company->date("tbzar").value_or(Date{}).empty();
}

bool has_ejelent_user(store::vfs& fs, const std::filesystem::path& folder,
                      const store::table_options& options) {
  auto ceg = open_folder_table(fs, folder, "ceg", options);
  const auto company = first_ceg(ceg);
  return company && !company->text_trimmed("ejelnev").empty();
}

void set_code_paths(environment& env, const code_folder& current) {
  // For the folder "/p/D12", tbutv becomes "/p/D12/" and ytbkod "12".
  env.tbutv = folder_text_with_separator(current.path);
  env.ytbkod = current.code;
}

void prepare_exchange_folders(const environment& env, message_box& box) {
  const auto home = program_folder_of(env);
  for (const char* name : {"AKFOG", "AKKULD"}) {
    // The error code keeps a file system failure from throwing, so a failure with AKFOG still
    // leaves AKKULD its turn.
    std::error_code ec;
    if (const auto there = platform::find_existing(home / name);
        there && std::filesystem::is_directory(*there, ec))
      continue;
    // A file of that name is in the way: the folder cannot be made.
    if (std::filesystem::create_directory(home / name, ec) && !ec) continue;
    box.show({.text = "Nem lehet létrehozni a könyvtárt - " + env.fokonyvtar + "/" + name,
              .title = "Könyvtár hiba",
              .icon = mb_icon::stop});
  }
}

}  // namespace balnex
