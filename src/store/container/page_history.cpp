#include "store/container/page_history.h"

#include <algorithm>
#include <cstring>

#include "store/file/little_endian.h"
#include "store/file/pager.h"

namespace balnex::store {

namespace f = page_history_format;

page_history::page_history(vfs& fs, const std::filesystem::path& path)
    : file_(fs.exists(path) ? fs.open(path, open_mode::read_write) : fs.create(path)) {}

std::uint64_t page_history::write(std::uint64_t restart, std::uint64_t state, std::uint64_t at,
                                  std::span<const page> pages,
                                  const std::map<std::string, file_stat>& stats) {
  std::vector<std::array<std::byte, 16>> stat_store;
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
  for (const page& p : all) directory += 2 + p.file.size() + 4 + 2 + 4;
  buffer_.assign(f::record_header + directory, std::byte{0});
  std::size_t entry = f::record_header;
  for (const page& p : all) {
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
  put_le(h + 8, restart, 8);
  put_le(h + 16, state, 8);
  put_le(h + 24, all.size(), 4);
  put_le(h + 28, directory, 4);
  file_->write_at(at, buffer_);
  return at + buffer_.size();
}

// Reads the records' directories from where the last scan stopped, as far
// as they are of this restart and of states asked for.
void page_history::scan(std::uint64_t restart, std::uint64_t until) {
  if (restart != indexed_restart_) {
    pages_.clear();
    by_state_.clear();
    indexed_restart_ = restart;
    indexed_end_ = 0;
    indexed_until_ = 0;
  }
  // Records of the states asked for were written whole before the change
  // counter moved past them, which is what `until` comes from; the record
  // of a commit under way (its state is `until` or later, or its header
  // not yet of this restart) ends the scan before anything else of it is
  // read.
  while (indexed_until_ < until) {
    std::array<std::byte, f::record_header> h{};
    if (file_->read_at(indexed_end_, h) != h.size()) return;
    const std::uint64_t length = get_le(h.data() + 4, 4);
    const std::uint64_t state = get_le(h.data() + 16, 8);
    const std::uint64_t directory = get_le(h.data() + 28, 4);
    if (get_le(h.data(), 4) != f::magic || get_le(h.data() + 8, 8) != restart ||
        length < f::record_header + directory || state >= until)
      return;
    buffer_.resize(directory);
    if (file_->read_at(indexed_end_ + f::record_header, buffer_) != directory)
      throw store_error("page history: a record was cut short while read");
    const std::uint64_t entries = get_le(h.data() + 24, 4);
    std::size_t at = 0;
    auto& changed = by_state_[state];
    for (std::uint64_t e = 0; e < entries; ++e) {
      const std::size_t name_length = get_le(buffer_.data() + at, 2);
      std::string name(reinterpret_cast<const char*>(buffer_.data() + at + 2), name_length);
      at += 2 + name_length;
      const std::uint64_t index = get_le(buffer_.data() + at, 4);
      const auto count = static_cast<std::uint16_t>(get_le(buffer_.data() + at + 4, 2));
      const std::uint64_t offset = get_le(buffer_.data() + at + 6, 4);
      at += 10;
      auto& pages = changed[name];
      if (index != f::stat_page) pages.push_back(index);
      pages_[{std::move(name), index}].push_back({state, indexed_end_ + offset, count});
    }
    indexed_end_ += length;
    indexed_until_ = std::max(indexed_until_, state + 1);
  }
}

const std::vector<page_history::older>* page_history::older_of(std::uint64_t restart,
                                                               const std::string& file,
                                                               std::uint64_t index,
                                                               std::uint64_t until) {
  scan(restart, until);
  const auto it = pages_.find({file, index});
  return it == pages_.end() ? nullptr : &it->second;
}

std::optional<page_history::file_stat> page_history::find_stat(std::uint64_t restart,
                                                               const std::string& file,
                                                               std::uint64_t since,
                                                               std::uint64_t until) {
  const auto* list = older_of(restart, file, f::stat_page, until);
  if (!list) return std::nullopt;
  for (const older& o : *list) {
    if (o.state < since || o.state >= until) continue;
    std::array<std::byte, 16> b{};
    if (o.count != b.size() || file_->read_at(o.at, b) != b.size())
      throw store_error("page history: a record was cut short while read");
    return file_stat{get_le(b.data(), 8), static_cast<std::int64_t>(get_le(b.data() + 8, 8))};
  }
  return std::nullopt;
}

std::optional<page_history::changed_pages> page_history::changed_since(std::uint64_t restart,
                                                                       std::uint64_t since,
                                                                       std::uint64_t until) {
  scan(restart, until);
  changed_pages out;
  for (std::uint64_t s = since; s < until; ++s) {
    const auto it = by_state_.find(s);
    if (it == by_state_.end()) return std::nullopt;
    for (const auto& [file, pages] : it->second) {
      auto& all = out[file];
      all.insert(all.end(), pages.begin(), pages.end());
    }
  }
  for (auto& [file, pages] : out) {
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  }
  return out;
}

std::optional<std::size_t> page_history::find(std::uint64_t restart, const std::string& file,
                                              std::uint64_t index, std::uint64_t since,
                                              std::uint64_t until, std::span<std::byte> out) {
  const auto* list = older_of(restart, file, index, until);
  if (!list) return std::nullopt;
  for (const older& o : *list) {
    if (o.state < since || o.state >= until) continue;
    const std::size_t got = file_->read_at(o.at, out.first(std::min<std::size_t>(o.count, out.size())));
    if (got != o.count) throw store_error("page history: a record was cut short while read");
    return got;
  }
  return std::nullopt;
}

}  // namespace balnex::store
