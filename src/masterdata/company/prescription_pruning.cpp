#include "masterdata/company/prescription_pruning.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "masterdata/company/table_file_copy.h"
#include "store/container/container.h"
#include "store/index/index_path.h"

namespace balnex::masterdata {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> pruned_tables = {"forg", "forgtet", "forgdat"};

// One of the three tables: where it is and where its backup goes.
struct pruned_table {
  std::string name;
  fs::path file;
  fs::path backup;
  std::string alias() const { return "prune_" + name; }
};

// The temporary tables of a run, in the code folder.
std::vector<fs::path> temp_tables(const fs::path& folder) {
  return {folder / "forgxx.dbf", folder / "forgtet_uj.dbf", folder / "forgdat_uj.dbf"};
}

void remove_table_files(store::vfs& files, const fs::path& table) {
  files.remove(store::index_path_for(files, table));
  files.remove(table);
}

store::work_area& open_exclusive(store::work_areas& areas, const pruned_table& t,
                                 std::string_view tag) {
  return areas.open({t.file.string(), t.alias(), std::string(tag), store::share_mode::exclusive});
}

void append_copy(store::tagged_table& to, const store::record_view& from,
                 std::optional<std::string_view> sorszam = std::nullopt) {
  store::record_buffer r = to.new_record();
  for (std::size_t i = 0; i < from.layout().fields.size(); ++i) r.set_raw(i, from.raw(i));
  if (sorszam) r.set_raw("sorszam", *sorszam);
  to.append(r);
}

// The serial n right-aligned in six characters.
std::string serial_text(int n) {
  std::string digits = std::to_string(n);
  if (digits.size() > 6) throw std::overflow_error("more than 999999 prescriptions to renumber");
  return std::string(6 - digits.size(), ' ') + digits;
}

// The rows of the old serial, in the order of the cursor's sorszam tag,
// appended to `to` under the new serial.
void move_rows(store::cursor& from, const std::string& old_serial, const std::string& serial,
               store::tagged_table& to) {
  if (!from.seek(old_serial)) return;
  for (; !from.eof() && from.record().raw("sorszam") == old_serial; from.skip())
    append_copy(to, from.record(), serial);
}

class pruning_run {
 public:
  pruning_run(store::work_areas& areas, int first_year, const pruning_hooks& hooks)
      : areas_(areas), files_(areas.files()), first_year_(first_year), hooks_(hooks) {
    container_ = areas.current_container();
    if (container_ == nullptr)
      throw std::logic_error("prescription pruning needs the code folder's container");
    folder_ = container_->folder();
  }

  const fs::path& folder() const { return folder_; }

  // Steps that change nothing: exclusive use and the copies.
  void back_up() {
    for (std::string_view name : pruned_tables) {
      const auto file = container_->find_table(name);
      if (!file) throw store::store_error(std::string(name) + ": not listed in the container");
      tables_.push_back({std::string(name), *file, folder_ / (backup_name(std::string(name)) +
                                                             file->extension().string())});
    }
    for (const auto& t : tables_) open_exclusive(areas_, t, "");
    // The files must hold every committed change before they are copied.
    container_->transactions().commit_pending();
    container_->transactions().checkpoint();
    for (const auto& t : tables_) copy_table_files(files_, t.file, t.backup);
    if (const std::string failures = close_ours(); !failures.empty())
      throw store::store_error(failures.substr(1));
    reached(pruning_stage::backed_up);
  }

  // Everything after the copies; returns how many prescriptions were kept.
  int prune() {
    for (const auto& t : tables_) container_->remove_table(t.name);
    reached(pruning_stage::out_of_container);
    keep_recent_prescriptions();
    reached(pruning_stage::forg_rewritten);
    const int kept = renumber();
    reached(pruning_stage::items_renumbered);
    refill_items();
    reached(pruning_stage::tables_refilled);
    if (const std::string failures = close_ours(); !failures.empty())
      throw store::store_error(failures.substr(1));
    relist();
    remove_temp_tables();
    return kept;
  }

  // Puts the three tables back from the copies and lists them again.
  std::string restore() {
    std::string failures = close_ours();
    for (const auto& t : tables_) copy_table_files(files_, t.backup, t.file);
    relist();
    remove_temp_tables();
    return failures;
  }

  // Closes the work areas of the run. On the way to a restore a failing
  // close must not stop it: the failures are returned for the message.
  std::string close_ours() {
    std::string failures;
    for (const auto& t : tables_) {
      try {
        areas_.close(t.alias());
      } catch (const std::exception& e) {
        failures += std::string("\n") + e.what();
      }
    }
    return failures;
  }

 private:
  void reached(pruning_stage stage) {
    if (hooks_.reached) hooks_.reached(stage);
  }

  store::work_area& area(std::string_view name) { return areas_.area("prune_" + std::string(name)); }
  const pruned_table& table(std::string_view name) const {
    for (const auto& t : tables_)
      if (t.name == name) return t;
    throw std::logic_error("no such pruned table");
  }

  // forg keeps the prescriptions of the year and later, in date order.
  void keep_recent_prescriptions() {
    store::work_area& forg = open_exclusive(areas_, table("forg"), "datum");
    const fs::path kept_file = temp_tables(folder_)[0];
    forg.table().copy_structure(kept_file);
    {
      store::tagged_table kept(files_, kept_file, {});
      store::cursor& c = forg.pointer();
      for (bool on = c.go_top(); on; on = c.skip()) {
        const auto d = c.date("datum");
        if (d && !d->empty() && d->year() >= first_year_) append_copy(kept, c.record());
      }
      forg.table().zap();
      forg.table().append_from(kept);
    }
    forg.pointer().set_order("");
  }

  int renumber() {
    store::work_area& forgtet = open_exclusive(areas_, table("forgtet"), "sorszam");
    store::work_area& forgdat = open_exclusive(areas_, table("forgdat"), "sorszam");
    const auto temp = temp_tables(folder_);
    forgtet.table().copy_structure(temp[1]);
    forgdat.table().copy_structure(temp[2]);
    store::tagged_table items(files_, temp[1], {});
    store::tagged_table occasions(files_, temp[2], {});
    store::cursor& forg = area("forg").pointer();
    int n = 0;
    for (bool on = forg.go_top(); on; on = forg.skip()) {
      ++n;
      if (hooks_.progress) hooks_.progress(n);
      const std::string old_serial(forg.record().raw("sorszam"));
      const std::string serial = serial_text(n);
      move_rows(forgtet.pointer(), old_serial, serial, items);
      move_rows(forgdat.pointer(), old_serial, serial, occasions);
      forg.replace_raw("sorszam", serial);
    }
    return n;
  }

  void refill_items() {
    const auto temp = temp_tables(folder_);
    for (const auto& [name, file] : {std::pair{"forgtet", temp[1]}, std::pair{"forgdat", temp[2]}}) {
      store::tagged_table renumbered(files_, file, {});
      store::work_area& a = area(name);
      a.table().zap();
      a.table().append_from(renumbered);
    }
  }

  void relist() {
    for (const auto& t : tables_)
      if (!container_->find_table(t.name)) container_->add_table(t.name, t.file.filename());
  }

  void remove_temp_tables() {
    for (const auto& f : temp_tables(folder_)) remove_table_files(files_, f);
  }

  store::work_areas& areas_;
  store::vfs& files_;
  int first_year_;
  const pruning_hooks& hooks_;
  store::container* container_ = nullptr;
  fs::path folder_;
  std::vector<pruned_table> tables_;
};

}  // namespace

std::string backup_name(const std::string& table) { return table + "ment"; }

pruning_result prune_prescriptions(store::work_areas& areas, int first_year,
                                   const pruning_hooks& hooks) {
  pruning_result result;
  pruning_run run(areas, first_year, hooks);
  try {
    run.back_up();
  } catch (const std::exception& e) {
    result.failure = e.what() + run.close_ours();
    result.changed_nothing = result.tables_as_before = true;
    return result;
  }
  try {
    result.kept = run.prune();
    result.done = true;
    return result;
  } catch (const std::exception& e) {
    result.failure = e.what();
  }
  try {
    result.failure += run.restore();
    result.tables_as_before = true;
  } catch (const std::exception& e) {
    result.failure += std::string("\n") + e.what();
  }
  return result;
}

message pruning_failure_message(const pruning_result& result, const fs::path& folder) {
  std::string text;
  if (result.changed_nothing)
    text = "A régi vények törlése nem indult el, az adatok változatlanok.";
  else if (result.tables_as_before)
    text = "A régi vények törlése nem sikerült, a vények a mentésből visszaállítva.";
  else
    text = "A régi vények törlése nem sikerült, és a mentés visszaállítása sem!\n"
           "A mentések (forgment, forgtetment, forgdatment) itt vannak: " +
           folder.string();
  return {.text = text + "\n" + result.failure, .title = "HIBA", .icon = mb_icon::stop};
}

}  // namespace balnex::masterdata
