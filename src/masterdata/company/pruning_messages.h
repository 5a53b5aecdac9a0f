// pruning_messages: what the user is told about the deletion of old
// prescriptions, before it (a refusal or the one question), after it, and
// at the start after a run that was broken off.
#pragma once

#include <cstdint>
#include <string>

#include "masterdata/company/pruning_plan.h"
#include "routines/message_box.h"

namespace balnex::masterdata {

// Another user has forg, forgtet or forgdat open.
message pruning_in_use_message();
// The year would delete a prescription not yet settled.
message pruning_unsettled_message(const pruning_plan& plan);
// No prescription is dated before the year.
message pruning_nothing_message(const pruning_plan& plan);
// The question before the deletion (Yes/No, No preselected).
message pruning_question(const pruning_plan& plan);
message pruning_done_message(int first_year, std::uint32_t deleted, std::uint32_t kept);
// A failure before the new tables took over: nothing has changed.
message pruning_failed_message(const std::string& failure);
// A failure after it that could not be mended at once: the tables are
// half switched until the next start completes the deletion, so the user
// is asked to start the program again now.
message pruning_unfinished_message(const std::string& failure);

// At the start, for a code folder whose deletion was broken off.
message pruning_rolled_back_message(const std::string& code, int first_year);
message pruning_completed_message(const std::string& code, int first_year, std::uint32_t deleted,
                                  std::uint32_t kept);

}  // namespace balnex::masterdata
