#include "startup/startup_sequence.h"

#include "platform/case_insensitive_paths.h"
#include "startup/cegek_list.h"
#include "startup/current_code.h"
#include "startup/environment_setup.h"
#include "startup/exclusive_use.h"
#include "startup/folder_tables.h"
#include "startup/global_settings.h"
#include "startup/schema_upgrade.h"
#include "startup/settings_ini.h"
#include "store/container/journal_refused.h"
#include "store/file/lock_probe.h"

namespace balnex {
namespace {

// Work a killed run left half done that cannot be finished now: the start
// does not go on over it.
struct interrupted_work_left {};

message question(std::string text) {
  return {.text = std::move(text),
          .title = "",
          .icon = mb_icon::question,
          .buttons = mb_buttons::yes_no,
          .default_button = 2};
}

}  // namespace

startup_sequence::startup_sequence(environment& env, startup_services services)
    : env_(env), s_(std::move(services)) {}

store::table_options startup_sequence::options() const {
  store::table_options o;
  o.today = [&clock = s_.clock] { return clock.today(); };
  return o;
}

startup_end startup_sequence::stop(int step) {
  stopped_at_ = step;
  return startup_end::stopped;
}

// A folder whose file system does not give the locks that several desks
// need stops the start with a word to the user (lock_probe.h), before
// anything is written there: the program folder is probed first, each code
// folder when its container is opened.
startup_end startup_sequence::run() {
  try {
    return run_steps();
  } catch (const interrupted_work_left&) {
    return stop(16);
  } catch (const store::lock_unsupported& e) {
    s_.box.show(store::lock_unsupported_message(e));
    return stop(3);
  } catch (const store::journal_refused& e) {
    // A code folder's journal holds a commit its tables do not fit: the
    // journal is kept for when they do, and the program does not go on.
    s_.box.show(store::journal_refused_message(e));
    return stop(16);
  }
}

startup_end startup_sequence::run_steps() {
  // Steps 3 and 4: nothing is open yet that a start could inherit.
  s_.containers.close_all();
  set_start_values(env_, s_.program_folder, s_.developer_mode);

  if (!service_console()) return stop(7);

  store::require_shared_locks(s_.files, require_table_file(s_.program_folder, "balnex"));
  if (!finish_interrupted(s_.finish_interrupted_program_work)) return stop(8);
  {
    const exclusive_tables settings(s_.files, s_.program_folder, {"balnex"});
    read_global_settings(env_, s_.files, balnex_guard_, options(), s_.clock.today());  // step 8
  }
  settings_and_folders();                                                   // steps 9-13
  if (const int step = find_and_upgrade_code_folders()) return stop(step);  // steps 14-17
  env_.egyceg = folders_.size() == 1;

  {
    const exclusive_tables settings(s_.files, s_.program_folder, {"balnex"});
    current_ = settle_current_folder(env_, s_.files, balnex_guard_, options(), s_.clock.today(),
                                     folders_, s_.box);  // step 18
  }
  open_current_code();  // steps 19-24
  return startup_end::open_menu;
}

// Runs a hook that finishes interrupted work; false when it could not (the
// files are in use at another desk, a drive fails), after telling the user
// why. Nothing is half done by it: each piece of such work finishes whole
// or is left for the next start.
bool startup_sequence::finish_interrupted(const std::function<void()>& work) {
  if (!work) return true;
  try {
    work();
    return true;
  } catch (const store::lock_unsupported&) {
    throw;  // told as a share without locks
  } catch (const store::journal_refused&) {
    throw;  // told as a journal the tables do not fit
  } catch (const store::store_error& e) {
    s_.box.show(
        {.text = "Egy félbeszakadt művelet (adatvisszatöltés, konzolparancs, vénytörlés "
                 "vagy évzárás) most nem fejezhető be, ezért a program nem indul el.\n"
                 "Kérem lépjen ki a többi munkahelyen is, és indítsa újra a programot!\n\n" +
                 std::string(e.what()),
         .title = "HIBA",
         .icon = mb_icon::stop,
         .buttons = mb_buttons::ok,
         .default_button = 1});
    return false;
  }
}

bool startup_sequence::service_console() {
  const auto trigger = platform::find_existing(s_.program_folder / "dbu.txt");
  if (!trigger) return true;
  s_.ui.open_form(service_console_form);
  if (s_.box.show(question("Töröljem a DBU.txt-t?")) == mb_answer::yes)
    std::filesystem::remove(*trigger);
  return s_.box.show(question("Folytatás?")) == mb_answer::yes;
}

void startup_sequence::settings_and_folders() {
  // Step 9: the code lists are constants of the environment.
  set_vanbno(env_);  // step 10
  const auto ini = settings_file(s_.program_folder);
  read_switches(env_, ini);       // step 11
  set_folder_paths(env_);         // step 12
  read_or_write_eife(env_, ini);  // step 13
}

int startup_sequence::find_and_upgrade_code_folders() {
  const message none{.text = no_code_folder_text, .title = "HIBA", .icon = mb_icon::stop};
  auto cegek = recreate_cegek(s_.files, s_.program_folder, options());  // step 14
  const auto candidates = code_folder_candidates(s_.program_folder);    // step 15
  if (candidates.size() < 2) {
    s_.box.show(none);
    return 15;
  }
  folders_ = code_folders_among(candidates);  // step 16
  for (const auto& folder : folders_) upgrade_folder(folder, cegek);
  if (folders_.empty()) {  // step 17
    s_.box.show(none);
    return 17;
  }
  return 0;
}

void startup_sequence::upgrade_folder(const code_folder& folder, store::table& cegek) {
  // The folder's tables are this copy's until the upgrade is over.
  use_guard guard =
      use_guard::take(s_.files, require_table_file(folder.path, "ceg"), use_kind::exclusive);
  if (s_.finish_interrupted_work &&
      !finish_interrupted([&] { s_.finish_interrupted_work(folder.path); }))  // 16.0
    throw interrupted_work_left{};
  if (!env_.j_fejl) s_.containers.rebuild(folder.path);                     // 16.1
  const exclusive_tables tables(s_.files, folder.path,
                                {"ceg", "forgdat", "cikkek", "forg", "forgtet"});
  const upgrade_context c{s_.files, folder.path, options()};
  if (upgrade_ceg(c)) guard.renew();  // 16.2
  {
    auto ceg = open_folder_table(s_.files, folder.path, "ceg", options());
    add_cegek_row(cegek, ceg);
  }
  upgrade_code_tables(c);  // 16.3 - 16.6
}

void startup_sequence::open_current_code() {
  const auto& folder = current_.path;
  s_.containers.open_current(folder);  // step 19
  ceg_guard_ = use_guard::take(s_.files, require_table_file(folder, "ceg"), use_kind::shared);
  read_current_code(env_, s_.files, folder, options());
  s_.ui.set_caption(code_caption(env_));

  recreate_w_fd(s_.files, s_.program_folder, folder, options());  // step 20
  set_ejelent_flags(env_, s_.drives);                             // step 21

  bool never_set_up = false;
  {
    // Step 22. The form works on ceg itself, so the exclusive use ends first.
    const exclusive_tables company(s_.files, folder, {"ceg"});
    ceg_guard_.change(use_kind::exclusive);
    never_set_up = settlement_never_set_up(s_.files, folder, options());
    ceg_guard_.change(use_kind::shared);
  }
  if (never_set_up) s_.ui.open_form(first_use_form);
  env_.xejelent = has_ejelent_user(s_.files, folder, options());

  set_code_paths(env_, current_);  // step 23

  if (env_.ytbkod == exchange_code) {  // step 24
    prepare_exchange_folders(env_, s_.box);
    const exclusive_tables company(s_.files, folder, {"ceg"});
    ceg_guard_.change(use_kind::exclusive);
    if (add_exchange_dates({s_.files, folder, options()})) ceg_guard_.renew();
    ceg_guard_.change(use_kind::shared);
  }
}

}  // namespace balnex
