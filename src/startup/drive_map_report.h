// The message about the lines of drives.map that the drive map skipped
// (platform/drive_map_file.h): start-up shows it once, so that a typo in
// the map does not go unnoticed while the other letters still work.
#pragma once

#include <optional>
#include <vector>

#include "platform/drive_map_file.h"
#include "routines/message_box.h"

namespace balnex {

// nullopt when no line was skipped.
std::optional<message> drive_map_report(const std::vector<platform::drive_map_problem>& problems);

}  // namespace balnex
