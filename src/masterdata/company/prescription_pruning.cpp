#include "masterdata/company/prescription_pruning.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "masterdata/company/pruning_marker.h"
#include "masterdata/company/pruning_messages.h"
#include "masterdata/company/pruning_plan.h"
#include "masterdata/company/pruning_switch.h"
#include "masterdata/swap/held_areas.h"
#include "masterdata/swap/held_files.h"
#include "store/container/container.h"
#include "store/cursor/table_lookup.h"
#include "store/index/index_path.h"

namespace balnex::masterdata {
namespace {

namespace fs = std::filesystem;

struct pruned_table_names {
  std::string_view name, fresh_stem;
};
// The renumbered tables keep the names the old program gave them.
constexpr std::array<pruned_table_names, 3> pruned_tables = {
    {{"forg", "forgxx"}, {"forgtet", "forgtet_uj"}, {"forgdat", "forgdat_uj"}}};

std::string alias_of(std::string_view name) { return "prune_" + std::string(name); }

// The file `stem` + `extension` in the folder as it exists, whatever its
// letter case, or the name a new one gets.
fs::path in_folder(store::vfs& files, const fs::path& folder, std::string_view stem,
                   const fs::path& extension) {
  const fs::path wanted = folder / (std::string(stem) + extension.string());
  return store::find_path_nocase(files, wanted).value_or(wanted);
}

pruned_files names_for(store::vfs& files, std::string_view name, std::string_view fresh_stem,
                       const fs::path& table) {
  pruned_files t;
  t.name = std::string(name);
  t.table = table;
  t.index = store::index_path_for(files, table);
  t.backup = in_folder(files, table.parent_path(), backup_name(t.name), table.extension());
  t.backup_index = store::index_path_for(files, t.backup);
  t.fresh = in_folder(files, table.parent_path(), fresh_stem, table.extension());
  t.fresh_index = store::index_path_for(files, t.fresh);
  return t;
}

std::string code_of(const fs::path& folder) {
  const std::string name = folder.filename().string();
  return name.size() > 1 ? name.substr(1) : name;
}

class pruning_run {
 public:
  pruning_run(store::work_areas& areas, int first_year, message_box& mb, const pruning_hooks& hooks)
      : areas_(areas), files_(areas.files()), first_year_(first_year), mb_(mb), hooks_(hooks) {
    container_ = areas.current_container();
    if (container_ == nullptr)
      throw std::logic_error("the deletion of old prescriptions needs the code folder's container");
    if (container_->transactions().in_transaction())
      throw std::logic_error("the deletion of old prescriptions cannot run inside a transaction");
    folder_ = container_->folder();
    (void)first_kept_day(first_year);
  }

  pruning_result run() {
    pruning_result result;
    try {
      finish_interrupted_pruning(files_, folder_, mb_);
      if (!hold_tables()) {
        mb_.show(pruning_in_use_message());
        result.outcome = pruning_outcome::in_use;
        return result;
      }
      if (const auto stop = plan_and_ask()) {
        opened_.close();
        result.outcome = *stop;
        return result;
      }
      prepare();
    } catch (...) {
      undo_preparation();
      return failure(std::current_exception(), pruning_outcome::failed);
    }
    result.deleted = plan_.deleted;
    result.kept = static_cast<std::uint32_t>(plan_.kept.size());
    try {
      reached(pruning_point::switching);
      switch_tables(files_.base(), folder_, names_, [this] { reached(pruning_point::renamed); });
      finish();
      reached(pruning_point::finished);
    } catch (const store::store_error& e) {
      // Done from the note on: the rest is put in place now, or left to
      // the next start.
      result.failure = e.what();
      try {
        switch_tables(files_.base(), folder_, names_);
        finish();
      } catch (...) {
        drop_held();
        return failure(std::current_exception(), pruning_outcome::unfinished);
      }
    } catch (...) {
      drop_held();  // the next start completes the switch
      throw;
    }
    result.outcome = pruning_outcome::done;
    mb_.show(pruning_done_message(first_year_, result.deleted, result.kept));
    return result;
  }

 private:
  void reached(pruning_point p) {
    if (hooks_.reached) hooks_.reached(p);
  }

  store::work_area& area(std::string_view name) { return areas_.area(alias_of(name)); }

  // The three tables for exclusive use; false when another user has one.
  bool hold_tables() {
    std::vector<fs::path> paths;
    for (const auto& t : pruned_tables) {
      const auto file = container_->find_table(t.name);
      if (!file) throw store::store_error(std::string(t.name) + ": not listed in the container");
      paths.push_back(*file);
    }
    // Asked first, so that a refusal can be told apart from a failure.
    if (!held_files::try_hold(files_, paths).held) return false;
    for (std::size_t i = 0; i < pruned_tables.size(); ++i) {
      const std::string_view name = pruned_tables[i].name;
      opened_.open(paths[i], alias_of(name), name == "forg" ? "datum" : "");
      names_.push_back(names_for(files_, name, pruned_tables[i].fresh_stem, paths[i]));
    }
    // The files must hold every committed change, and no journal frame
    // may name them when they are renamed.
    container_->transactions().commit_pending();
    container_->transactions().checkpoint();
    reached(pruning_point::tables_held);
    return true;
  }

  Date stored_tbzar() {
    store::work_area& ceg = areas_.open({"ceg", alias_of("ceg")});
    Date tbzar;
    try {
      if (ceg.pointer().go_top()) tbzar = ceg.pointer().date("tbzar").value_or(Date{});
    } catch (...) {
      areas_.close(alias_of("ceg"));
      throw;
    }
    areas_.close(alias_of("ceg"));
    return tbzar;
  }

  // The plan, and why not to go on: a refusal, nothing to do, or No.
  std::optional<pruning_outcome> plan_and_ask() {
    plan_ = make_pruning_plan(area("forg").pointer(), first_year_, stored_tbzar());
    if (plan_.first_unsettled) {
      mb_.show(pruning_unsettled_message(plan_));
      return pruning_outcome::unsettled;
    }
    if (plan_.deleted == 0) {
      mb_.show(pruning_nothing_message(plan_));
      return pruning_outcome::nothing;
    }
    if (plan_.kept.size() > 999999)
      throw store::store_error("more than 999 999 prescriptions to renumber");
    if (mb_.show(pruning_question(plan_)) != mb_answer::yes) return pruning_outcome::declined;
    return std::nullopt;
  }

  pruning_marker note(pruning_state state) const {
    return {.state = state,
            .first_year = first_year_,
            .deleted = plan_.deleted,
            .kept = static_cast<std::uint32_t>(plan_.kept.size()),
            .tables = names_};
  }

  // Everything up to the point from which the deletion counts as done.
  void prepare() {
    write_marker(files_, folder_, note(pruning_state::preparing));
    noted_ = true;
    reached(pruning_point::note_written);
    drop_fresh_tables(files_, folder_, names_);
    std::array<store::tagged_table*, 3> tables{};
    for (std::size_t i = 0; i < 3; ++i) tables[i] = &area(pruned_tables[i].name).table();
    build_fresh_tables(files_, tables, plan_.kept, names_, hooks_.progress);
    reached(pruning_point::fresh_built);
    // Locked before the switch gives them the tables' names, so nobody
    // can open them in between.
    std::vector<fs::path> fresh;
    for (const auto& t : names_) fresh.push_back(t.fresh);
    fresh_held_ = std::make_unique<held_files>(files_, fresh);
    switch_noted_ = true;  // from the first byte of the note on
    write_marker(files_, folder_, note(pruning_state::switching));
  }

  // The old tables are closed (their files are the backups now; closing
  // writes nothing, as nothing was changed through them), then the note
  // goes.
  void finish() {
    opened_.close();
    fresh_held_.reset();
    remove_marker(files_, folder_);
  }

  // Before the switch: the fresh tables go, then the note. A note that
  // may say "switching" is turned back first, so that it never names
  // fresh tables that are gone; whatever cannot be undone now is left to
  // the next start, which finds the note.
  void undo_preparation() noexcept {
    drop_held();
    if (!noted_) return;
    try {
      if (switch_noted_) write_marker(files_, folder_, note(pruning_state::preparing));
      drop_fresh_tables(files_.base(), folder_, names_);
      remove_marker(files_, folder_);
    } catch (...) {
      // Left to the next start.
    }
  }

  void drop_held() noexcept {
    opened_.drop();
    fresh_held_.reset();
  }

  pruning_result failure(std::exception_ptr e, pruning_outcome outcome) {
    pruning_result r;
    r.outcome = outcome;
    try {
      std::rethrow_exception(e);
    } catch (const store::store_error& failure) {
      r.failure = failure.what();
    }
    mb_.show(outcome == pruning_outcome::failed ? pruning_failed_message(r.failure)
                                                : pruning_unfinished_message(r.failure));
    return r;
  }

  store::work_areas& areas_;
  store::lock_vfs& files_;
  int first_year_;
  message_box& mb_;
  const pruning_hooks& hooks_;
  store::container* container_ = nullptr;
  fs::path folder_;
  held_areas opened_{areas_};
  std::vector<pruned_files> names_;
  pruning_plan plan_;
  bool noted_ = false;         // the note may be on disk
  bool switch_noted_ = false;  // and may say "switching"
  std::unique_ptr<held_files> fresh_held_;
};

}  // namespace

std::string backup_name(const std::string& table) { return table + "ment"; }

pruning_result prune_prescriptions(store::work_areas& areas, int first_year, message_box& mb,
                                   const pruning_hooks& hooks) {
  pruning_run run(areas, first_year, mb, hooks);
  return run.run();
}

pruning_recovery finish_interrupted_pruning(store::lock_vfs& files, const fs::path& folder,
                                            message_box& mb) {
  const std::optional<pruning_marker> m = read_marker(files, folder);
  if (!m) {
    // Killed before its note was whole: nothing had changed. Tables under
    // the fresh names without a note are not this program's work (an
    // older version left them) and are left for whoever repairs by hand.
    remove_marker(files, folder);
    return pruning_recovery::nothing;
  }
  std::vector<fs::path> involved;
  for (const auto& t : m->tables) {
    involved.push_back(t.table);
    involved.push_back(t.fresh);
  }
  const held_files held(files, involved);
  if (m->state == pruning_state::preparing) {
    drop_fresh_tables(files.base(), folder, m->tables);
    remove_marker(files, folder);
    mb.show(pruning_rolled_back_message(code_of(folder), m->first_year));
    return pruning_recovery::rolled_back;
  }
  switch_tables(files.base(), folder, m->tables);
  remove_marker(files, folder);
  mb.show(pruning_completed_message(code_of(folder), m->first_year, m->deleted, m->kept));
  return pruning_recovery::completed;
}

}  // namespace balnex::masterdata
