/*
 * Checks the period, then the drive letter, and sends the two settlement tables to the CD writer
 * or the drive writer by the kind of drive. Both writers answer with one flag. Only when it is
 * true is the run state told, and the success message comes after that.
 */
#include "settlement/save_button.h"

#include <optional>
#include <stdexcept>

#include "platform/drive_routines.h"
#include "settlement/drive_volumes.h"
#include "settlement/settlement_file_names.h"

namespace balnex::settlement {

save_outcome save_settlement(const save_request& request, store::table& tbfej,
                             store::table& tbforg, const save_services& with) {
  using platform::drive_kind;
  const std::optional<std::string> period =
      period_part(request.tbdb, request.datum1, request.datum2);
  if (!period) {
    with.box.show(period_letter_error(request.tbdb));
    return save_outcome::window_stays;
  }

  const std::optional<char> letter = platform::drive_letter(request.letter);
  if (!letter) throw std::invalid_argument("no drive letter for the settlement files");
  bool written = false;
  switch (request.kind) {
    case drive_kind::cd:
      written = write_cd({*letter, request.work_folder, request.createcd, request.evan}, *period,
                         tbfej, tbforg, with.box, with.drives, with.launcher, with.cd);
      break;
    case drive_kind::removable:
    case drive_kind::fixed: {
      // The first flag holds for A: and B: of either kind, the second only for a removable A:, so
      // a removable B: gives true and false.
      const drive_target target{request.drive_folder, *letter == 'A' || *letter == 'B',
                                *letter == 'A' && request.kind == drive_kind::removable,
                                request.evan};
      written = write_drive_volumes(
          target, *period, tbfej, tbforg, with.box,
          [&] {
            // DISKFREE is asked only once DISKREADY has answered true.
            return platform::DISKREADY(with.drives, with.box, *letter) &&
                   platform::DISKFREE(with.drives, with.box, *letter);
          },
          with.progress);
      break;
    }
    default:
      throw std::invalid_argument(std::string("not a drive for the settlement files: ") +
                                  *letter);
  }
  if (!written) return save_outcome::failed;
  // The result is not needed: a trial or an already stored serial still ends in the success
  // message. A store that throws leaves here, before that message.
  with.state.handed_over();
  with.box.show(
      {"Sikeres TB elszámolás készítés!", "", mb_icon::exclamation, mb_buttons::ok, 1});
  return save_outcome::saved;
}

}  // namespace balnex::settlement
