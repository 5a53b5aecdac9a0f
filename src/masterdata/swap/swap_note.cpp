/*
 * Writes a note as escaped text lines and reads it back strictly, refusing whatever does not end
 * in its closing line. Writing goes through a temporary file that is synced before it is renamed,
 * and the held variant keeps a lock on the open file that note_held probes. The path functions
 * translate between real files and the relative names a note stores.
 */
#include "masterdata/swap/swap_note.h"

#include <span>

namespace balnex::masterdata {
namespace {

namespace fs = std::filesystem;

fs::path temp_path(const fs::path& path) {
  fs::path p = path;
  p += ".tmp";
  return p;
}

// Far beyond any note's bytes, where a byte-range lock never covers data.
constexpr std::uint64_t held_lock_offset = 0x40000000;

// Covers the blank and the newline, which separate words and lines, and the percent sign itself.
// Bytes from 0x80 up pass unchanged, which is why the parameter is unsigned.
bool needs_escape(unsigned char c) { return c <= 0x20 || c == '%' || c == 0x7F; }

std::string escaped(std::string_view word) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : word) {
    const auto c = static_cast<unsigned char>(ch);
    if (!needs_escape(c)) {
      out += ch;
      continue;
    }
    // The high half comes first: a blank, 0x20, becomes %20.
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 0xF];
  }
  return out;
}

// Lower-case digits are refused, as escaped() writes only upper-case ones.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void damaged(const fs::path& path, const std::string& why) {
  throw store::store_error(
      path.string() + ": the note of an interrupted piece of work cannot be read (" + why + ")");
}

std::string unescaped(const fs::path& path, std::string_view word) {
  std::string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      out += word[i];
      continue;
    }
    // Both digits must lie inside the word, and the second is read only when the first is valid.
    // In "a%20b" the digits 2 and 0 give 2 * 16 + 0 = 32, a blank, and the index then steps over
    // them.
    const int hi = i + 2 < word.size() ? hex_digit(word[i + 1]) : -1;
    const int lo = hi >= 0 ? hex_digit(word[i + 2]) : -1;
    if (lo < 0) damaged(path, "a bad %-escape");
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  // The comparison includes the end, so a trailing blank yields a last empty word: "k " gives "k"
  // and "". Empty words thus survive writing and reading, and the result has at least one element
  // even for an empty line.
  while (start <= line.size()) {
    const std::size_t blank = line.find(' ', start);
    const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
    words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The kind is written as it stands, without escaping, because read_note compares the raw first
// line with it.
std::string text_of(const swap_note& note) {
  std::string out = note.kind + "\n";
  for (const note_line& l : note.lines) {
    out += escaped(l.key);
    for (const std::string& w : l.words) out += ' ' + escaped(w);
    out += '\n';
  }
  out += "end\n";
  return out;
}

std::string read_all(store::vfs& files, const fs::path& path) {
  auto f = files.open(path, store::open_mode::read_only);
  std::string text(static_cast<std::size_t>(f->size()), '\0');
  const std::size_t got =
      f->read_at(0, std::as_writable_bytes(std::span(text.data(), text.size())));
  // After a short read only the bytes received are kept, so the missing part shows up as an
  // incomplete note and not as zero bytes.
  text.resize(got);
  return text;
}

}  // namespace

void swap_note::add(std::string key, std::vector<std::string> words) {
  lines.push_back({std::move(key), std::move(words)});
}

// The pointer goes into the lines vector, so a later add() can leave it dangling; the same holds
// for value() and all().
const note_line* swap_note::find(std::string_view key) const {
  for (const note_line& l : lines)
    if (l.key == key) return &l;
  return nullptr;
}

const std::string& swap_note::value(std::string_view key) const {
  const note_line* l = find(key);
  if (l == nullptr || l->words.size() != 1)
    throw store::store_error("the note of " + kind + " has no single value for " +
                             std::string(key));
  return l->words.front();
}

std::vector<const note_line*> swap_note::all(std::string_view key) const {
  std::vector<const note_line*> out;
  for (const note_line& l : lines)
    if (l.key == key) out.push_back(&l);
  return out;
}

void write_note(store::vfs& files, const fs::path& path, const swap_note& note) {
  const std::string text = text_of(note);
  const fs::path temp = temp_path(path);
  {
    auto f = files.create(temp);
    f->write_at(0, std::as_bytes(std::span(text.data(), text.size())));
    // The bytes must be on disk before the rename, or a crash could leave the final name on a file
    // without its contents.
    f->sync();
  }
  files.rename(temp, path);
  files.sync_dir(path.parent_path());
}

std::unique_ptr<store::vfs_file> write_held_note(store::vfs& files, const fs::path& path,
                                                 const swap_note& note) {
  const std::string text = text_of(note);
  const fs::path temp = temp_path(path);
  std::unique_ptr<store::vfs_file> f = files.create(temp);
  // Locked before the first byte and kept through the rename, since the same handle stays open and
  // is returned. Dropping that handle early would make running work look dead.
  if (!f->try_lock(held_lock_offset, 1, true))
    throw store::store_error(temp.string() + ": another process holds the note being written");
  f->write_at(0, std::as_bytes(std::span(text.data(), text.size())));
  f->sync();
  files.rename(temp, path);
  files.sync_dir(path.parent_path());
  return f;
}

bool note_held(store::vfs& files, const fs::path& file) {
  std::unique_ptr<store::vfs_file> f;
  try {
    f = files.open(file, store::open_mode::read_only);
  } catch (const store::store_error&) {
    // Asked only after the open failed, so a note removed by its owner in the meantime counts as
    // not held, while a file that exists but cannot be opened is still an error.
    if (!files.exists(file)) return false;
    throw;
  }
  if (!f->try_lock(held_lock_offset, 1, false)) return true;
  // The lock was taken only as a test and is given back at once.
  f->unlock(held_lock_offset, 1);
  return false;
}

fs::path note_temp_path(const fs::path& path) { return temp_path(path); }

std::optional<swap_note> read_note(store::vfs& files, const fs::path& path, std::string_view kind) {
  if (!files.exists(path)) return std::nullopt;
  const std::string text = read_all(files, path);
  swap_note note;
  bool first = true, ended = false;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    // Each line, the closing one included, must end in a newline, so text cut off in the middle of
    // a line is refused.
    if (nl == std::string::npos) damaged(path, "its last line is cut off");
    const std::string_view line(text.data() + start, nl - start);
    start = nl + 1;
    if (first) {
      if (line != kind) damaged(path, "unknown first line");
      note.kind = std::string(line);
      first = false;
      continue;
    }
    if (line == "end") {
      ended = true;
      break;
    }
    const std::vector<std::string_view> words = split(line);
    // Catches a blank line and also a line that starts with a blank, as both split into an empty
    // first word.
    if (words.front().empty()) damaged(path, "an empty line");
    note_line l{unescaped(path, words.front()), {}};
    for (std::size_t i = 1; i < words.size(); ++i) l.words.push_back(unescaped(path, words[i]));
    note.lines.push_back(std::move(l));
  }
  // An empty file never clears first, and a file cut between two lines never sets ended.
  if (first || !ended) damaged(path, "it is incomplete");
  return note;
}

void remove_note(store::vfs& files, const fs::path& path) {
  bool removed = false;
  // The temporary file goes first, so a stop between the two removals still leaves the note for
  // the next start to find.
  for (const fs::path& p : {temp_path(path), path}) {
    if (!files.exists(p)) continue;
    files.remove(p);
    removed = true;
  }
  if (removed) files.sync_dir(path.parent_path());
}

std::string note_path(const fs::path& folder, const fs::path& file) {
  const fs::path r = file.lexically_normal().lexically_relative(folder.lexically_normal());
  // The first path element is compared whole. For the folder /d/a, the file /d/a/x/y.dbf gives
  // x/y.dbf, while /d/b.dbf gives ../b.dbf and is refused. The test for empty must precede
  // begin().
  if (r.empty() || r.is_absolute() || *r.begin() == "..")
    throw store::store_error(file.string() + ": a note names files of " + folder.string() +
                             " only");
  return r.generic_string();
}

fs::path from_note_path(const fs::path& folder, std::string_view name) {
  // Normalized before the test, so that a/../../x becomes ../x and is refused, while a/../b is
  // accepted as b.
  const fs::path r = fs::path(std::string(name)).lexically_normal();
  if (r.empty() || r.is_absolute() || *r.begin() == "..")
    throw store::store_error(std::string(name) + ": a note names files of " + folder.string() +
                             " only");
  return folder / r;
}

}  // namespace balnex::masterdata
