// exchange_drives: the drive list of both exchange windows (the removable
// drives, through PERIFERIA) and the drive it starts on (drvout): the
// first whose caption says "PEN", blank when there is none. Qt-free.
#pragma once

#include <string>
#include <vector>

#include "platform/drive_routines.h"
#include "platform/drives.h"

namespace balnex::exchange {

std::vector<platform::drive_row> exchange_drive_rows(platform::drives& d);
// "E:" or "  ".
std::string preset_drive(const std::vector<platform::drive_row>& rows);
// The letter of a drive text ("E:" gives 'E'); ' ' for a blank one.
char drive_letter(const std::string& drvout);

}  // namespace balnex::exchange
