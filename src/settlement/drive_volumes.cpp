/*
 * Writes the settlement to a drive as one or more volumes, each a header file and a data file. The
 * header text is built once, and the loop cuts the live records into consecutive slices. A refused
 * disk or file ends the run at that volume, leaving the earlier ones in place.
 */
#include "settlement/drive_volumes.h"

#include <string>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/case_insensitive_paths.h"
#include "settlement/fund_file_format.h"
#include "settlement/fund_files.h"
#include "settlement/settlement_file_names.h"
#include "settlement/write_refusal.h"

namespace balnex::settlement {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view copy_failed = "A TB lemez másolása sikertelen!";
}  // namespace

bool write_drive_volumes(const drive_target& target, std::string_view period, store::table& tbfej,
                         store::table& tbforg, message_box& box,
                         const std::function<bool()>& disk_ready, progress_sink& progress) {
  const std::string header = file_bytes(tbfej);
  const std::size_t records = live_records(tbforg);
  // Off a diskette one volume takes all the records, so the loop runs once. On a diskette 7300
  // records start at 0, 3600 and 7200, and the third volume holds 100.
  const std::size_t per_volume = target.diskette ? records_per_diskette : records;
  std::size_t first = 0;
  int volume = 1;
  // The test comes last so that an empty table still gets its header and an empty data file.
  do {
    if (records > 0 && target.ask_for_disk) {
      box.show({"Kérem tegye be az " + std::to_string(volume) + ". lemezt a meghajtóba!", "",
                mb_icon::exclamation, mb_buttons::ok, 1});
      if (!disk_ready()) {
        box.show({std::string(copy_failed), "", mb_icon::stop, mb_buttons::ok, 1});
        return false;
      }
    }
    const file_pair names = drive_names(period, volume, target.evan);
    try {
      const fs::path header_path = platform::resolve_case(target.folder / names.header);
      {
        progress_scope shown(progress, copy_title, header_path.string());
        platform::write_file_atomically(header_path, header);
      }
      const fs::path data_path = platform::resolve_case(target.folder / names.data);
      {
        progress_scope shown(progress, copy_title, data_path.string());
        write_table_file(data_path, tbforg, first, per_volume);
      }
    } catch (const std::system_error& refusal) {
      show_refused_write(box, copy_failed, refusal);
      return false;
    }
    first += per_volume;
    ++volume;
  } while (first < records);
  return true;
}

}  // namespace balnex::settlement
