#include "maintenance/year_end/year_end_closing.h"

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "maintenance/year_end/client_table.h"
#include "maintenance/year_end/closing_messages.h"
#include "maintenance/year_end/closing_tables.h"
#include "masterdata/swap/held_areas.h"
#include "masterdata/swap/held_files.h"
#include "store/container/container.h"
#include "store/cursor/table_lookup.h"
#include "store/index/index_path.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;
using masterdata::held_files;
using masterdata::switch_step;
using masterdata::switch_unit;

// The four tables, in the order of the note's units; the prepared file of
// each is its name followed by "zar".
constexpr std::array<std::string_view, 4> closed_tables = {"forg", "forgtet", "forgdat", "ceg"};

std::string alias_of(std::string_view name) { return "evzar_" + std::string(name); }

// The file `stem` + `extension` in the folder as it exists, whatever its
// letter case, or the name a new one gets.
fs::path in_folder(store::vfs& files, const fs::path& folder, const std::string& stem,
                   const fs::path& extension) {
  const fs::path wanted = folder / (stem + extension.string());
  return store::find_path_nocase(files, wanted).value_or(wanted);
}

// A table and its index: the index first, the table deciding.
switch_unit unit_for(store::vfs& files, const fs::path& table, std::string_view name) {
  const fs::path staged =
      in_folder(files, table.parent_path(), std::string(name) + "zar", table.extension());
  return {
      {switch_step{store::index_path_for(files, table), {}, store::index_path_for(files, staged)},
       switch_step{table, {}, staged}}};
}

std::string code_of(const fs::path& folder) {
  const std::string name = folder.filename().string();
  return name.size() > 1 ? name.substr(1) : name;
}

std::vector<fs::path> files_of(const closing_note& n) {
  std::vector<fs::path> paths;
  for (const switch_unit& u : n.units)
    for (const switch_step& s : u.steps) {
      paths.push_back(s.live);
      paths.push_back(s.staged);
    }
  if (n.client_table) paths.push_back(*n.client_table);
  return paths;
}

std::string failure_text(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const store::store_error& failure) {
    return failure.what();
  } catch (const std::system_error& failure) {
    return failure.what();
  }
}

class closing_run {
 public:
  closing_run(const closing_services& with, const closing_request& request)
      : with_(with), areas_(with.areas), files_(with.areas.files()), request_(request) {
    container_ = areas_.current_container();
    if (container_ == nullptr)
      throw std::logic_error("the year-end closing needs the code folder's container");
    if (container_->transactions().in_transaction())
      throw std::logic_error("the year-end closing cannot run inside a transaction");
    folder_ = container_->folder();
  }

  closing_result run() {
    closing_result result;
    if (request_.year < first_closable_year) {
      with_.mb.show(closing_year_refused_message());
      result.outcome = closing_outcome::year_refused;
      return result;
    }
    try {
      finish_interrupted_closing(files_, folder_, with_.mb);
      if (const auto refusal = hold_tables()) {
        with_.mb.show(*refusal);
        result.outcome = closing_outcome::in_use;
        return result;
      }
      prepare();
    } catch (...) {
      undo_preparation();
      return failure(std::current_exception(), closing_outcome::failed);
    }
    result.deleted = plan_.deleted;
    result.kept = plan_.kept;
    std::vector<std::string> left;
    try {
      reached(closing_point::switching);
      left = finish_switched_closing(files_, note_, with_.reached);
      finish();
      reached(closing_point::finished);
    } catch (const store::store_error&) {
      // Done from the note on: the rest is left to the next start, which
      // finds the note.
      drop_held();
      return failure(std::current_exception(), closing_outcome::unfinished);
    } catch (const std::system_error&) {
      drop_held();
      return failure(std::current_exception(), closing_outcome::unfinished);
    } catch (...) {
      drop_held();
      throw;
    }
    result.outcome = closing_outcome::done;
    with_.mb.show(closing_done_message(left));
    return result;
  }

 private:
  void reached(closing_point p) {
    if (with_.reached) with_.reached(p);
  }

  store::tagged_table& table(std::string_view name) { return opened_.table(alias_of(name)); }

  // The tables (and the client's table) for exclusive use; the message to
  // show when another user has one of them.
  std::optional<message> hold_tables() {
    std::vector<fs::path> paths;
    for (std::string_view name : closed_tables) {
      const auto file = container_->find_table(name);
      if (!file) throw store::store_error(std::string(name) + ": not listed in the container");
      paths.push_back(*file);
    }
    // Asked first, so that a refusal can be told apart from a failure.
    if (!held_files::try_hold(files_, paths).held) return closing_in_use_message();
    note_.client_table = client_table_to_clean(with_.drives);
    if (note_.client_table) {
      held_files::attempt client = held_files::try_hold(files_, {*note_.client_table});
      if (!client.held) return closing_client_in_use_message(note_.client_table->string());
      client_held_ = std::move(*client.held);
    }
    for (std::size_t i = 0; i < closed_tables.size(); ++i) {
      opened_.open(paths[i], alias_of(closed_tables[i]));
      note_.units.push_back(unit_for(files_, paths[i], closed_tables[i]));
    }
    // The files must hold every committed change, and no journal frame
    // may name them when they are replaced.
    container_->transactions().commit_pending();
    container_->transactions().checkpoint();
    reached(closing_point::tables_held);
    return std::nullopt;
  }

  const fs::path& staged(std::size_t i) const { return note_.units[i].steps.back().staged; }

  // Everything up to the point from which the closing counts as done.
  void prepare() {
    note_.year = request_.year;
    if (!request_.tb_path.empty()) note_.settlement_folder = fs::path(request_.tb_path);
    plan_ = plan_closing(table("forg"), request_.year);
    note_.at = closing_note::state::preparing;
    write_closing_note(files_, folder_, note_);
    noted_ = true;
    reached(closing_point::note_written);
    masterdata::drop_staged(files_, note_.units);
    write_closing_tables(files_, {table("ceg"), table("forg"), table("forgtet"), table("forgdat")},
                         plan_, request_.tbzar, {staged(3), staged(0), staged(1), staged(2)},
                         [this] { reached(closing_point::staged); });
    // Locked before the switch gives them the tables' names, so nobody
    // can open them in between.
    std::vector<fs::path> prepared;
    for (std::size_t i = 0; i < note_.units.size(); ++i) prepared.push_back(staged(i));
    staged_held_ = held_files(files_, prepared);
    switch_noted_ = true;  // from the first byte of the note on
    note_.at = closing_note::state::switching;
    write_closing_note(files_, folder_, note_);
  }

  // The old tables are closed (their files are gone from the folder;
  // closing writes nothing, as nothing was changed through them), then
  // the note goes.
  void finish() {
    opened_.close();
    staged_held_.release();
    client_held_.release();
    remove_closing_note(files_, folder_);
  }

  // Before the switch: the prepared tables go, then the note. A note that
  // may say "switching" is turned back first, so that it never names
  // prepared tables that are gone; whatever cannot be undone now is left
  // to the next start, which finds the note.
  void undo_preparation() noexcept {
    drop_held();
    if (!noted_) return;
    try {
      if (switch_noted_) {
        note_.at = closing_note::state::preparing;
        write_closing_note(files_, folder_, note_);
      }
      masterdata::drop_staged(files_.base(), note_.units);
      remove_closing_note(files_, folder_);
    } catch (...) {
      // Left to the next start.
    }
  }

  void drop_held() noexcept {
    opened_.drop();
    staged_held_.release();
    client_held_.release();
  }

  closing_result failure(std::exception_ptr e, closing_outcome outcome) {
    closing_result r;
    r.outcome = outcome;
    r.deleted = plan_.deleted;
    r.kept = plan_.kept;
    r.failure = failure_text(e);
    with_.mb.show(outcome == closing_outcome::failed ? closing_failed_message(r.failure)
                                                     : closing_unfinished_message(r.failure));
    return r;
  }

  const closing_services& with_;
  store::work_areas& areas_;
  store::lock_vfs& files_;
  closing_request request_;
  store::container* container_ = nullptr;
  fs::path folder_;
  masterdata::held_areas opened_{areas_};
  closing_note note_;
  closing_plan plan_;
  held_files staged_held_, client_held_;
  bool noted_ = false;         // the note may be on disk
  bool switch_noted_ = false;  // and may say "switching"
};

}  // namespace

closing_result close_year(const closing_services& with, const closing_request& request) {
  closing_run run(with, request);
  return run.run();
}

closing_recovery finish_interrupted_closing(store::lock_vfs& files, const fs::path& folder,
                                            message_box& mb) {
  const std::optional<closing_note> n = read_closing_note(files, folder);
  if (!n) {
    // Killed before its note was whole: nothing had changed.
    remove_closing_note(files, folder);
    return closing_recovery::nothing;
  }
  const held_files held(files, files_of(*n));
  if (n->at == closing_note::state::preparing) {
    masterdata::drop_staged(files.base(), n->units);
    remove_closing_note(files, folder);
    mb.show(closing_rolled_back_message(code_of(folder), n->year));
    return closing_recovery::rolled_back;
  }
  const std::vector<std::string> left = finish_switched_closing(files, *n);
  remove_closing_note(files, folder);
  mb.show(closing_completed_message(code_of(folder), n->year, left));
  return closing_recovery::completed;
}

}  // namespace balnex::maintenance
