#include "masterdata/company/pruning_build.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "masterdata/swap/prepared_index.h"
#include "store/table/table.h"

namespace balnex::masterdata {
namespace {

namespace fs = std::filesystem;
using step = pruning_progress::step;

constexpr std::uint32_t batch = 4096;  // records written between two flushes and two reports

// An old serial as a number that sorts like its bytes, for the look-up.
std::uint64_t serial_key(std::string_view raw) {
  if (raw.size() > 8) throw store::store_error("sorszam is wider than the deletion can follow");
  std::uint64_t k = 0;
  for (char c : raw) k = (k << 8) | static_cast<unsigned char>(c);
  return k;
}

// Old serial -> new serial, sorted by the old one. A serial two kept
// prescriptions share gives its rows to both, as a seek by serial would.
using renumbering = std::vector<std::pair<std::uint64_t, std::uint32_t>>;

// Appends records to a new table of `from`'s structure at `to`, writing
// in batches, and syncs it.
class fresh_writer {
 public:
  fresh_writer(store::vfs& files, store::tagged_table& from, const fs::path& to)
      : out_((from.copy_structure(to), store::table::open(files, to, unflushed()))),
        record_(out_.new_record()),
        sorszam_(out_.field_index("sorszam")) {}

  // Appends `source` under `serial`; true when a batch was written.
  bool append(const store::record_view& source, std::string_view serial) {
    record_.set_all_fields(source.bytes().substr(1));
    record_.set_raw(sorszam_, serial);
    out_.append(record_);
    if (++pending_ < batch) return false;
    out_.flush();
    pending_ = 0;
    return true;
  }
  void finish() {
    out_.flush();
    out_.sync();
  }

 private:
  static store::table_options unflushed() {
    store::table_options o;
    o.auto_flush = false;
    return o;
  }
  store::table out_;
  store::record_buffer record_;
  std::size_t sorszam_;
  std::uint32_t pending_ = 0;
};

class builder {
 public:
  builder(store::vfs& files, const pruning_progress_fn& progress)
      : files_(files), progress_(progress) {}

  renumbering write_prescriptions(store::tagged_table& forg, std::span<const std::uint32_t> kept,
                                  const fs::path& to) {
    renumbering serials;
    serials.reserve(kept.size());
    fresh_writer out(files_, forg, to);
    const std::size_t sorszam = forg.field_index("sorszam");
    const auto total = static_cast<std::uint32_t>(kept.size());
    for (std::uint32_t n = 1; n <= total; ++n) {
      const store::record_view r = forg.record(kept[n - 1]);
      serials.emplace_back(serial_key(r.raw(sorszam)), n);
      if (out.append(r, serial_text(n))) report(step::prescriptions, n, total);
    }
    out.finish();
    report(step::prescriptions, total, total);
    std::sort(serials.begin(), serials.end());
    return serials;
  }

  void write_rows(store::tagged_table& from, const renumbering& serials, const fs::path& to,
                  step at) {
    // The rows to keep as (new serial, record number): sorted, that is the
    // new serial's order and, within it, the sorszam tag's.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rows;
    const std::size_t sorszam = from.field_index("sorszam");
    const std::uint32_t count = from.record_count_with_deleted();
    for (std::uint32_t r = 1; r <= count; ++r) {
      const store::record_view v = from.record(r);
      if (v.deleted()) continue;
      const std::uint64_t key = serial_key(v.raw(sorszam));
      auto it = std::lower_bound(serials.begin(), serials.end(), std::pair{key, std::uint32_t{0}});
      for (; it != serials.end() && it->first == key; ++it) rows.emplace_back(it->second, r);
    }
    std::sort(rows.begin(), rows.end());

    fresh_writer out(files_, from, to);
    const auto total = static_cast<std::uint32_t>(rows.size());
    std::uint32_t serial_of = 0;
    std::string serial;
    for (std::uint32_t i = 0; i < total; ++i) {
      const auto [n, recno] = rows[i];
      if (n != serial_of) serial = serial_text(serial_of = n);
      if (out.append(from.record(recno), serial)) report(at, i + 1, total);
    }
    out.finish();
    report(at, total, total);
  }

  void write_index(const store::tagged_table& like, const fs::path& table) {
    build_prepared_index(files_, table, tags_of(like));
  }

  void report(step at, std::uint32_t done, std::uint32_t total) {
    if (progress_) progress_({at, done, total});
  }

 private:
  store::vfs& files_;
  const pruning_progress_fn& progress_;
};

}  // namespace

std::string serial_text(std::uint32_t n) {
  std::string digits = std::to_string(n);
  if (digits.size() > 6) throw store::store_error("more than 999 999 prescriptions to renumber");
  return std::string(6 - digits.size(), ' ') + digits;
}

void build_fresh_tables(store::vfs& files, std::span<store::tagged_table* const> tables,
                        std::span<const std::uint32_t> kept, std::span<const pruned_files> names,
                        const pruning_progress_fn& progress) {
  builder b(files, progress);
  const renumbering serials = b.write_prescriptions(*tables[0], kept, names[0].fresh);
  b.write_rows(*tables[1], serials, names[1].fresh, step::items);
  b.write_rows(*tables[2], serials, names[2].fresh, step::occasions);
  for (std::size_t i = 0; i < 3; ++i) {
    b.write_index(*tables[i], names[i].fresh);
    b.report(step::indexes, static_cast<std::uint32_t>(i + 1), 3);
  }
}

}  // namespace balnex::masterdata
