#include "masterdata/company/pruning_marker.h"

#include <sstream>
#include <vector>

namespace balnex::masterdata {
namespace {

namespace fs = std::filesystem;

constexpr const char* first_line = "balnex-forgtorl 1";

fs::path temp_path(const fs::path& folder) {
  fs::path p = marker_path(folder);
  p += ".tmp";
  return p;
}

std::string relative_name(const fs::path& folder, const fs::path& file) {
  const fs::path r = file.lexically_relative(folder);
  if (r.empty() || r.has_parent_path() || r.string().find(' ') != std::string::npos)
    throw store::store_error(file.string() +
                             ": the deletion of old prescriptions works on "
                             "files of the code folder only");
  return r.string();
}

std::string text_of(const fs::path& folder, const pruning_marker& m) {
  std::ostringstream out;
  out << first_line << '\n'
      << "state " << (m.state == pruning_state::switching ? "switching" : "preparing") << '\n'
      << "year " << m.first_year << '\n'
      << "deleted " << m.deleted << '\n'
      << "kept " << m.kept << '\n';
  for (const pruned_files& t : m.tables) {
    out << "table " << t.name;
    for (const fs::path* p :
         {&t.table, &t.index, &t.backup, &t.backup_index, &t.fresh, &t.fresh_index})
      out << ' ' << relative_name(folder, *p);
    out << '\n';
  }
  out << "end\n";
  return out.str();
}

std::string read_all(store::vfs& fs, const fs::path& path) {
  auto f = fs.open(path, store::open_mode::read_only);
  std::string text(static_cast<std::size_t>(f->size()), '\0');
  const std::size_t got =
      f->read_at(0, std::as_writable_bytes(std::span(text.data(), text.size())));
  text.resize(got);
  return text;
}

[[noreturn]] void damaged(const fs::path& path, const std::string& why) {
  throw store::store_error(path.string() +
                           ": the note of an interrupted deletion of old "
                           "prescriptions cannot be read (" +
                           why + ")");
}

pruning_marker parse(const fs::path& folder, const fs::path& path, const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != first_line) damaged(path, "unknown first line");
  pruning_marker m;
  bool ended = false, have_state = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "end") {
      ended = true;
      break;
    }
    if (key == "state") {
      std::string v;
      words >> v;
      if (v != "preparing" && v != "switching") damaged(path, "unknown state " + v);
      m.state = v == "switching" ? pruning_state::switching : pruning_state::preparing;
      have_state = true;
    } else if (key == "year") {
      words >> m.first_year;
    } else if (key == "deleted") {
      words >> m.deleted;
    } else if (key == "kept") {
      words >> m.kept;
    } else if (key == "table") {
      pruned_files t;
      std::string names[6];
      words >> t.name;
      for (std::string& n : names) words >> n;
      if (!words || names[5].empty()) damaged(path, "a table line is short");
      t.table = folder / names[0];
      t.index = folder / names[1];
      t.backup = folder / names[2];
      t.backup_index = folder / names[3];
      t.fresh = folder / names[4];
      t.fresh_index = folder / names[5];
      m.tables.push_back(std::move(t));
    } else {
      damaged(path, "unknown line " + line);
    }
    if (!words && key != "table") damaged(path, "a value is missing in " + line);
  }
  if (!ended || !have_state || m.tables.size() != 3) damaged(path, "it is incomplete");
  return m;
}

}  // namespace

fs::path marker_path(const fs::path& folder) { return folder / "forgtorl.jel"; }

void write_marker(store::vfs& fs, const fs::path& folder, const pruning_marker& m) {
  const std::string text = text_of(folder, m);
  const fs::path temp = temp_path(folder);
  {
    auto f = fs.create(temp);
    f->write_at(0, std::as_bytes(std::span(text.data(), text.size())));
    f->sync();
  }
  fs.rename(temp, marker_path(folder));
  fs.sync_dir(folder);
}

std::optional<pruning_marker> read_marker(store::vfs& fs, const fs::path& folder) {
  const fs::path path = marker_path(folder);
  if (!fs.exists(path)) return std::nullopt;
  return parse(folder, path, read_all(fs, path));
}

void remove_marker(store::vfs& fs, const fs::path& folder) {
  bool removed = false;
  for (const fs::path& p : {temp_path(folder), marker_path(folder)}) {
    if (!fs.exists(p)) continue;
    fs.remove(p);
    removed = true;
  }
  if (removed) fs.sync_dir(folder);
}

}  // namespace balnex::masterdata
