/*
 * Reads the drive map text line by line into entries by letter. parse_drive_map skips comments and
 * splits off the letter, parse_value works out folder and kind from the rest, and a line that
 * fails at either step becomes a problem while the loop goes on. read_drive_map finds and loads
 * the file, then passes the program folder on as the base for relative folders.
 */
#include "platform/drive_map_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/case_insensitive_paths.h"

namespace balnex::platform {

namespace {

std::string_view trim(std::string_view s) {
  // The carriage return is trimmed too, so lines ending in CR LF read the same as those ending in
  // LF.
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Holds an entry or, when entry is empty, the reason it could not be made.
struct value_parse {
  std::optional<drive_map_entry> entry;
  std::string reason;
};

value_parse fail(std::string reason) { return {std::nullopt, std::move(reason)}; }

std::filesystem::path folder_of(std::string_view text, const std::filesystem::path& base) {
  std::filesystem::path folder{std::string(text)};
  return folder.is_absolute() ? folder : base / folder;
}

value_parse parse_value(std::string_view value, const std::filesystem::path& base) {
  if (value.empty()) return fail("nothing after '='");

  std::string_view folder_text;
  std::string_view kind_text;
  if (value.front() == '"') {
    // The quotes settle where the folder ends, so whatever follows must be a kind; without them an
    // unknown last word counts as part of the folder.
    const auto close = value.find('"', 1);
    if (close == std::string_view::npos) return fail("unclosed quote");
    folder_text = value.substr(1, close - 1);
    kind_text = trim(value.substr(close + 1));
    if (folder_text.empty()) return fail("empty folder");
  } else if (parse_drive_kind(value)) {
    // A lone kind word is tested before folders, so cd means a drive without a folder and not a
    // folder of that name.
    kind_text = value;
  } else {
    folder_text = value;
    const auto blank = value.find_last_of(" \t");
    // The last word is split off only when it is a kind: "/srv/disk 2" gives folder /srv/disk and
    // kind removable, while "/srv/my data" stays whole.
    if (blank != std::string_view::npos && parse_drive_kind(trim(value.substr(blank + 1)))) {
      folder_text = trim(value.substr(0, blank));
      kind_text = trim(value.substr(blank + 1));
    }
  }

  drive_map_entry entry;
  if (!kind_text.empty()) {
    const auto kind = parse_drive_kind(kind_text);
    if (!kind) return fail("unknown drive kind '" + std::string(kind_text) + "'");
    entry.kind = *kind;
  }
  if (!folder_text.empty()) {
    if (entry.kind == drive_kind::none) return fail("a letter of kind none has no folder");
    entry.folder = folder_of(folder_text, base);
  }
  return {entry, {}};
}

}  // namespace

drive_map parse_drive_map(std::string_view text, const std::filesystem::path& base_folder) {
  // A UTF-8 byte order mark would otherwise hide the first line's letter or comment sign.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  drive_map map;
  int number = 0;
  while (!text.empty() || number == 0) {
    // Counted before blank and comment lines are skipped, so a problem carries the line's number
    // in the file.
    ++number;
    const auto end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;

    auto problem = [&](std::string reason) {
      map.problems.push_back({number, std::string(line), std::move(reason)});
    };
    const auto letter = drive_letter(line.front());
    std::string_view rest = line.substr(1);
    if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
    rest = trim(rest);
    // After the optional colon the next character must be '=', so "CD = x" is refused and not read
    // as C.
    if (!letter || rest.empty() || rest.front() != '=') {
      problem("expected a drive letter, ':' and '='");
      continue;
    }
    auto parsed = parse_value(trim(rest.substr(1)), base_folder);
    if (!parsed.entry) {
      problem(std::move(parsed.reason));
      continue;
    }
    map.letters[*letter] = std::move(*parsed.entry);
  }
  return map;
}

drive_map read_drive_map(const std::filesystem::path& program_folder) {
  const auto file = find_existing(program_folder / std::string(drive_map_file_name));
  if (!file) return {};
  std::ifstream in(*file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the drive map " + file->string());
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read the drive map " + file->string());
  return parse_drive_map(content.str(), program_folder);
}

}  // namespace balnex::platform
