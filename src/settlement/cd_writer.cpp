#include "settlement/cd_writer.h"

#include <optional>
#include <system_error>

#include "platform/case_insensitive_paths.h"
#include "platform/drives.h"
#include "platform/process_launcher.h"
#include "settlement/fund_files.h"
#include "settlement/settlement_file_names.h"
#include "settlement/write_refusal.h"

namespace balnex::settlement {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view cd_failed = "A TB lemez készítése sikertelen!";

// The two files made for the writer leave the current folder however the
// writing ends, an exception included.
class made_files {
 public:
  made_files() = default;
  made_files(const made_files&) = delete;
  made_files& operator=(const made_files&) = delete;
  ~made_files() {
    for (const fs::path& p : paths_) {
      std::error_code ignored;  // a file that is already gone needs nothing
      fs::remove(p, ignored);
    }
  }
  void add(fs::path p) { paths_.push_back(std::move(p)); }

 private:
  std::vector<fs::path> paths_;
};

bool cd_holds_files(platform::drives& drives, char letter) {
  // A blank disc has no file system to read: only a readable medium with
  // something on it counts as not empty.
  const std::optional<platform::drive_space> space = drives.space(letter);
  return space && !space->empty;
}

}  // namespace

std::string cd_title(std::string_view header, std::string_view data) {
  return "CD írás - " + std::string(header) + " + " + std::string(data);
}

bool write_cd(const cd_target& target, std::string_view period, store::table& tbfej,
              store::table& tbforg, message_box& box, platform::drives& drives,
              platform::process_launcher& launcher, cd_feedback& feedback) {
  box.show({"Kérem tegyen be egy üres CD lemezt a meghajtóba!", "", mb_icon::exclamation,
            mb_buttons::ok, 1});
  if (cd_holds_files(drives, target.letter)) {
    box.show({"A betett CD nem üres!\n\n" + std::string(cd_failed), "Hiba", mb_icon::stop,
              mb_buttons::ok, 1});
    return false;
  }
  feedback.writing_started();

  const file_pair names = drive_names(period, 1, target.evan);
  const std::string title = cd_title(names.header, names.data);
  made_files made;
  const fs::path header = platform::resolve_case(target.work_folder / names.header);
  const fs::path data = platform::resolve_case(target.work_folder / names.data);
  try {
    // Added once made: a file that was not written is not ours to delete.
    write_table_file(header, tbfej);
    made.add(header);
    write_table_file(data, tbforg);
    made.add(data);
  } catch (const std::system_error& refusal) {
    show_refused_write(box, cd_failed, refusal, title);
    return false;
  }

  const platform::launch_result started =
      launcher.run({target.createcd,
                    {"-r:" + std::string(1, target.letter), header.filename().string(),
                     data.filename().string()},
                    target.work_folder},
                   platform::window_style::minimised, false);
  if (!started.started) {
    box.show(
        {std::string(cd_failed) + "\n" + started.error, title, mb_icon::stop, mb_buttons::ok, 1});
    return false;
  }

  const std::string wait_text = names.header + " + " + names.data + " írás...";
  std::optional<int> exit_code;
  // wait_for returns nullopt only after its whole limit, so the steps add
  // up to the time waited.
  std::chrono::milliseconds waited{0};
  while (!exit_code && waited < cd_time_limit) {
    const std::chrono::milliseconds step =
        std::min<std::chrono::milliseconds>(cd_wait_step, cd_time_limit - waited);
    feedback.waiting(wait_text);
    exit_code = launcher.wait_for(started.id, step);
    if (!exit_code) waited += step;
  }
  if (!exit_code) {
    // Given up on: the writer must not go on burning files that are about
    // to be deleted.
    launcher.stop(started.id);
    box.show({"Időtúllépés.", title, mb_icon::stop, mb_buttons::ok, 1});
    return false;
  }
  if (*exit_code != 0) {
    box.show({std::string(cd_failed) + "\ncreatecd hibakód: " + std::to_string(*exit_code), title,
              mb_icon::stop, mb_buttons::ok, 1});
    return false;
  }
  return true;
}

}  // namespace balnex::settlement
