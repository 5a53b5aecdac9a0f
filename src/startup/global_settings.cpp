/*
 * Start-up reads and corrects the one settings record in two passes: read_global_settings moves
 * the stored folder under the program folder, and settle_current_folder later checks it against
 * the code folders it is given. Both work on the caller's guard, hold it exclusively around the
 * table work, leave it shared, and renew it when a column change rewrites the table's file. The
 * results go to aktualis, maktualis and pecset6 in the environment, where the second pass
 * overwrites what the first one set.
 */
#include "startup/global_settings.h"

#include "platform/name_fold.h"
#include "routines/codepage.h"
#include "startup/environment_setup.h"
#include "startup/folder_tables.h"
#include "store/table/schema.h"

namespace balnex {
namespace {

constexpr std::string_view table_name = "balnex";

// The settings record; a table without one gets it.
std::uint32_t settings_record(store::table& t) {
  if (const auto r = first_active_record(t)) return *r;
  return t.append_blank();
}

// Stores aktdir, widening the column first when the path would not fit.
// Returns true when the table's file was written anew.
bool store_aktdir(store::table& t, std::uint32_t r, const std::string& value) {
  const auto field = t.field_index("aktdir");
  const int width = t.fields()[field].def.width;
  // The length is counted in the table's code page, not in UTF-8, where an accented letter takes
  // two bytes. With a width of 40, a path of 52 bytes widens the column to 52.
  const int needed = static_cast<int>(from_utf8(value, t.page()).size());
  bool rewritten = false;
  if (needed > width) {
    t.widen_column("aktdir", std::min(needed, 254));
    rewritten = true;
  }
  t.replace_text(r, "aktdir", value);
  return rewritten;
}

void set_current(environment& env, const std::string& aktdir) {
  env.aktualis = aktdir;
  env.maktualis = aktdir;
}

std::optional<code_folder> named_folder(const std::string& aktualis,
                                        const std::vector<code_folder>& folders) {
  // Name and parent are compared separately, so /old/12 does not match a folder 12 under /prog
  // although the last part is the same.
  const std::string name = std::filesystem::path(aktualis).filename().string();
  for (const auto& f : folders) {
    if (platform::same_name(f.name, name) &&
        platform::same_name(folder_text(f.path.parent_path()),
                            folder_text(std::filesystem::path(aktualis).parent_path())))
      return f;
  }
  return std::nullopt;
}

}  // namespace

Date default_tb400dat() { return *Date::from_ymd(2024, 6, 16); }

std::string reroot_aktdir(std::string_view stored, const std::string& program_folder) {
  // Padding goes first; an all-blank value gives npos + 1 = 0 and so an empty view. D:\prog\12
  // with trailing spaces is cut at its last backslash, leaves 12 and becomes the program folder
  // plus /12.
  const std::string_view trimmed = stored.substr(0, stored.find_last_not_of(' ') + 1);
  const auto cut = trimmed.find_last_of("\\/");
  const std::string_view last = cut == std::string_view::npos ? trimmed : trimmed.substr(cut + 1);
  if (last.empty()) return program_folder;
  return program_folder + "/" + std::string(last);
}

void read_global_settings(environment& env, store::vfs& fs, use_guard& guard,
                          const store::table_options& options, Date today) {
  const auto home = program_folder_of(env);
  // Taken before the first read: a second copy stops here, having changed nothing.
  guard = use_guard::take(fs, require_table_file(home, table_name), use_kind::exclusive);
  auto t = open_folder_table(fs, home, table_name, options);
  if (!t.find_field("tb400dat")) {
    t.add_column(*store::table_definition(table_name).field("tb400dat"));
    guard.renew();
  }
  const auto r = settings_record(t);
  const std::string aktdir = reroot_aktdir(t.record(r).text("aktdir"), env.fokonyvtar);
  if (store_aktdir(t, r, aktdir)) guard.renew();
  set_current(env, aktdir);
  // Bytes that are no date count as an empty date.
  env.pecset6 = today >= t.record(r).date("tb400dat").value_or(Date{});
  guard.change(use_kind::shared);
}

code_folder settle_current_folder(environment& env, store::vfs& fs, use_guard& guard,
                                  const store::table_options& options, Date today,
                                  const std::vector<code_folder>& folders, message_box& box) {
  guard.change(use_kind::exclusive);
  auto t = open_folder_table(fs, program_folder_of(env), table_name, options);
  const auto r = settings_record(t);
  set_current(env, t.record(r).text_trimmed("aktdir"));
  Date tb400dat = t.record(r).date("tb400dat").value_or(Date{});
  if (tb400dat.empty()) {
    tb400dat = default_tb400dat();
    t.replace_date(r, "tb400dat", tb400dat);
  }
  // With an empty date read_global_settings had set this to true; now the default date decides, so
  // 15 June 2024 gives false and 16 June true.
  env.pecset6 = today >= tb400dat;

  auto current = named_folder(env.aktualis, folders);
  if (!current) {
    current = folders.front();
    const std::string aktdir = env.fokonyvtar + "/" + current->name;
    if (store_aktdir(t, r, aktdir)) guard.renew();
    // The text quotes the folder that was not found, so it is built before set_current overwrites
    // aktualis.
    box.show({.text = missing_folder_text(env.aktualis, *current),
              .title = "Figyelem",
              .icon = mb_icon::exclamation});
    set_current(env, aktdir);
  }
  guard.change(use_kind::shared);
  return *current;
}

std::string missing_folder_text(const std::string& aktualis, const code_folder& chosen) {
  return "A beállított elszámoló kód könyvtára nem található:\n" + aktualis + "\nA program a(z) " +
         chosen.code + " elszámoló kóddal indul.";
}

}  // namespace balnex
