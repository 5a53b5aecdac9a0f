/*
 * Rebuilds the planned tables' tags one table at a time and stops at the first that fails.
 * run_reindex settles the current container's journal, then holds each file while build_tags works
 * on it. The outcome tells the caller whether the whole plan was done; the user has already seen
 * the message by then.
 */
#include "maintenance/reindex/reindex_run.h"

#include <system_error>

#include "masterdata/swap/held_files.h"
#include "store/container/container.h"
#include "store/index/tagged_table.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;

constexpr const char* before_kept = "\nAz előtte sorra került állományok indexei elkészültek.";

void build_tags(const reindex_services& with, const reindex_table& t) {
  // Opened without expected tags: the tags are built below, each once.
  store::tagged_table table(with.areas.files(), t.path, {});
  for (std::size_t i = 0; i < t.tags.size(); ++i) {
    if (with.building) with.building({t.name, t.tags[i].name, table.record_count_with_deleted()});
    // Old tags are dropped only with the first tag. With three tags the modes are drop, keep,
    // keep; dropping again at the second would remove the tag just built. For cikkek each step
    // keeps the others.
    const bool first_of_fresh = i == 0 && !t.keeps_other_tags;
    table.rebuild_tags(std::span(&t.tags[i], 1), first_of_fresh ? store::rebuild_mode::drop_others
                                                                : store::rebuild_mode::keep_others);
  }
  table.sync();
}

}  // namespace

message reindex_question() {
  return {.text = "Indulhat az indexelés ?",
          .title = "",
          .icon = mb_icon::question,
          .buttons = mb_buttons::yes_no,
          .default_button = 2};
}

message reindex_done_message() {
  return {.text = "Állományok indexelése elkészült !", .title = "", .icon = mb_icon::exclamation};
}

message reindex_in_use_message(const std::string& file) {
  return {.text = "A(z) " + file + " állományt most egy másik munkahely is használja, " +
                  "nem indexelhető!" + before_kept,
          .title = "HIBA",
          .icon = mb_icon::stop};
}

message reindex_failed_message(const std::string& table, const std::string& failure) {
  return {.text = "A(z) " + table + " állomány nem indexelhető!\n" + failure + before_kept,
          .title = "HIBA",
          .icon = mb_icon::stop};
}

reindex_outcome run_reindex(const reindex_services& with, const std::vector<reindex_table>& plan) {
  if (store::container* c = with.areas.current_container()) {
    // Pending work is committed first so that the checkpoint can carry it into the table files.
    // Without a current container there is nothing to settle.
    c->transactions().commit_pending();
    c->transactions().checkpoint();
  }
  for (const reindex_table& t : plan) {
    try {
      // Thrown as store_error so that a missing file takes the same way out as one that cannot be
      // indexed.
      if (!fs::exists(t.path)) throw store::store_error(t.path.string() + ": nem található");
      // The hold lasts to the end of the try block, so it covers the whole build and is released
      // before the next table or a failure message.
      masterdata::held_files::attempt held =
          masterdata::held_files::try_hold(with.areas.files(), {t.path});
      if (!held.held) {
        with.mb.show(reindex_in_use_message(t.path.string()));
        return reindex_outcome::stopped;
      }
      build_tags(with, t);
    } catch (const store::store_error& failure) {
      with.mb.show(reindex_failed_message(t.name, failure.what()));
      return reindex_outcome::stopped;
    } catch (const std::system_error& failure) {
      with.mb.show(reindex_failed_message(t.name, failure.what()));
      return reindex_outcome::stopped;
    }
  }
  with.mb.show(reindex_done_message());
  return reindex_outcome::done;
}

}  // namespace balnex::maintenance
