/*
 * Appends one record for each write() to the active one of two files and answers lookups from an
 * in-memory index of the records' directories. A lookup first lets scan() bring that index up to
 * the state asked for, then finds the entry there; page bytes stay on disk until find() or
 * find_stat() reads them at the offset kept. The restart numbers come from the caller's
 * history_state, and a changed one makes scan() forget that file's index. write() and scan() share
 * buffer_, whose contents last for one call.
 */
#include "store/container/page_history.h"

#include <algorithm>
#include <cstring>

#include "store/container/container_files.h"
#include "store/file/little_endian.h"
#include "store/file/pager.h"

namespace balnex::store {

namespace f = page_history_format;

page_history::page_history(vfs& fs, const std::filesystem::path& folder) {
  for (int i = 0; i < 2; ++i) {
    const auto path = container_files::in(folder, container_files::page_history[i]);
    parts_[i].file = fs.exists(path) ? fs.open(path, open_mode::read_write) : fs.create(path);
  }
}

void page_history::write(history_state& hs, std::uint64_t state, std::span<const page> pages,
                         const std::map<std::string, file_stat>& stats) {
  const std::size_t a = hs.active;
  std::vector<std::array<std::byte, 16>> stat_store;
  // The spans put into `all` point into these arrays, so the vector must not reallocate while it
  // grows; the reserve guarantees that.
  stat_store.reserve(stats.size());
  std::vector<page> all(pages.begin(), pages.end());
  for (const auto& [name, st] : stats) {
    auto& b = stat_store.emplace_back();
    put_le(b.data(), st.size, 8);
    put_le(b.data() + 8, static_cast<std::uint64_t>(st.mtime_ns), 8);
    all.push_back({name, f::stat_page, b});
  }
  // The directory first, so that a reader finds what a record holds
  // without reading its pages.
  std::size_t directory = 0;
  // An entry takes 12 bytes plus its name: a single entry with a 5-byte name makes the directory
  // 17 bytes, so its page bytes begin at 32 + 17 = 49 in the record.
  for (const page& p : all) directory += 2 + p.file.size() + 4 + 2 + 4;
  buffer_.assign(f::record_header + directory, std::byte{0});
  std::size_t entry = f::record_header;
  for (const page& p : all) {
    // Taken anew for each entry, because the insert at the end of the loop may move the buffer.
    std::byte* b = buffer_.data() + entry;
    put_le(b, p.file.size(), 2);
    std::memcpy(b + 2, p.file.data(), p.file.size());
    b += 2 + p.file.size();
    put_le(b, p.index, 4);
    put_le(b + 4, p.bytes.size(), 2);
    put_le(b + 6, buffer_.size(), 4);
    entry += 2 + p.file.size() + 10;
    buffer_.insert(buffer_.end(), p.bytes.begin(), p.bytes.end());
  }
  std::byte* h = buffer_.data();
  put_le(h, f::magic, 4);
  put_le(h + 4, buffer_.size(), 4);
  put_le(h + 8, hs.restart[a], 8);
  put_le(h + 16, state, 8);
  put_le(h + 24, all.size(), 4);
  put_le(h + 28, directory, 4);
  parts_[a].file->write_at(hs.end[a], buffer_);
  // Moved only after the write has returned: when it throws, the next record goes to the same
  // place.
  hs.end[a] += buffer_.size();
}

// Reads the records' directories from where the last scan stopped, as far
// as they are of this restart and of states asked for.
void page_history::scan(part& p, std::uint64_t restart, std::uint64_t until) {
  // With a new restart number the file is written again from its beginning, so the offsets kept
  // here may point at bytes that are gone.
  if (restart != p.restart) {
    p.pages.clear();
    p.by_state.clear();
    p.restart = restart;
    p.end = 0;
    p.until = 0;
  }
  // Records of the states asked for were written whole before the change
  // counter moved past them, which is what `until` comes from; the record
  // of a commit under way (its state is `until` or later, or its header
  // not yet of this restart) ends the scan before anything else of it is
  // read.
  while (p.until < until) {
    std::array<std::byte, f::record_header> h{};
    if (p.file->read_at(p.end, h) != h.size()) return;
    const std::uint64_t length = get_le(h.data() + 4, 4);
    const std::uint64_t state = get_le(h.data() + 16, 8);
    const std::uint64_t directory = get_le(h.data() + 28, 4);
    // The length check keeps the directory inside the record and makes each step at least 32
    // bytes. A refused header leaves p.end where it is, so the next scan tries the same place
    // again.
    if (get_le(h.data(), 4) != f::magic || get_le(h.data() + 8, 8) != restart ||
        length < f::record_header + directory || state >= until)
      return;
    buffer_.resize(directory);
    if (p.file->read_at(p.end + f::record_header, buffer_) != directory)
      throw store_error("page history: a record was cut short while read");
    const std::uint64_t entries = get_le(h.data() + 24, 4);
    std::size_t at = 0;
    // Made even for a record without entries, since changed_since() takes the presence of the
    // state as proof that its record was read.
    auto& changed = p.by_state[state];
    for (std::uint64_t e = 0; e < entries; ++e) {
      const std::size_t name_length = get_le(buffer_.data() + at, 2);
      std::string name(reinterpret_cast<const char*>(buffer_.data() + at + 2), name_length);
      at += 2 + name_length;
      const std::uint64_t index = get_le(buffer_.data() + at, 4);
      const auto count = static_cast<std::uint16_t>(get_le(buffer_.data() + at + 4, 2));
      const std::uint64_t offset = get_le(buffer_.data() + at + 6, 4);
      at += 10;
      // A file with only a stat entry gets an empty page list here. This has to come before the
      // name is moved away below.
      auto& pages = changed[name];
      if (index != f::stat_page) pages.push_back(index);
      p.pages[{std::move(name), index}].push_back({state, p.end + offset, count});
    }
    p.end += length;
    p.until = std::max(p.until, state + 1);
  }
}

std::optional<std::pair<page_history::part*, page_history::older>> page_history::first_holding(
    const history_state& hs, const std::string& file, std::uint64_t index, std::uint64_t since,
    std::uint64_t until) {
  std::optional<std::pair<part*, older>> best;
  for (int i = 0; i < 2; ++i) {
    part& p = parts_[i];
    scan(p, hs.restart[i], until);
    const auto it = p.pages.find({file, index});
    if (it == p.pages.end()) continue;
    // The earliest record in range shows the page as it was in `since`: with since 5 and records
    // of states 3, 7 and 9, the one of 7 is taken. The other file may still hold an earlier one,
    // hence the comparison with `best`.
    for (const older& o : it->second) {
      if (o.state < since || o.state >= until) continue;
      if (!best || o.state < best->second.state) best = {{&p, o}};
      break;  // a file's records come in the order of their states
    }
  }
  return best;
}

std::optional<page_history::changed_pages> page_history::changed_since(const history_state& hs,
                                                                       std::uint64_t since,
                                                                       std::uint64_t until) {
  for (int i = 0; i < 2; ++i) scan(parts_[i], hs.restart[i], until);
  changed_pages out;
  for (std::uint64_t state = since; state < until; ++state) {
    const changed_pages* record = nullptr;
    for (const part& p : parts_) {
      const auto it = p.by_state.find(state);
      if (it != p.by_state.end()) record = &it->second;
    }
    // From 5 to 8 the states 5, 6 and 7 each need a record; without 6 the answer is nullopt, even
    // with the others there. With since equal to until the result is an empty map.
    if (!record) return std::nullopt;
    for (const auto& [file, pages] : *record) {
      auto& all = out[file];
      all.insert(all.end(), pages.begin(), pages.end());
    }
  }
  for (auto& [file, pages] : out) {
    // Several commits may have overwritten the same page, and unique() drops only neighbours,
    // hence the sort: 9, 4, 4 becomes 4, 9.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  }
  return out;
}

std::optional<std::size_t> page_history::find(const history_state& hs, const std::string& file,
                                              std::uint64_t index, std::uint64_t since,
                                              std::uint64_t until, std::span<std::byte> out) {
  const auto hit = first_holding(hs, file, index, since, until);
  if (!hit) return std::nullopt;
  const auto& [p, o] = *hit;
  // The read stays within `out`; when `out` is shorter than the stored count, the check below
  // throws.
  const std::size_t got =
      p->file->read_at(o.at, out.first(std::min<std::size_t>(o.count, out.size())));
  if (got != o.count) throw store_error("page history: a record was cut short while read");
  return got;
}

std::optional<page_history::file_stat> page_history::find_stat(const history_state& hs,
                                                               const std::string& file,
                                                               std::uint64_t since,
                                                               std::uint64_t until) {
  const auto hit = first_holding(hs, file, f::stat_page, since, until);
  if (!hit) return std::nullopt;
  const auto& [p, o] = *hit;
  std::array<std::byte, 16> b{};
  if (o.count != b.size() || p->file->read_at(o.at, b) != b.size())
    throw store_error("page history: a record was cut short while read");
  return file_stat{get_le(b.data(), 8), static_cast<std::int64_t>(get_le(b.data() + 8, 8))};
}

}  // namespace balnex::store
