// closing_messages: every text the year-end closing shows, in one place,
// so that the window, the rules, the recovery at start and the tests use
// the same words.
#pragma once

#include <string>
#include <vector>

#include "routines/message_box.h"

namespace balnex::maintenance {

// The earliest year that may be closed.
inline constexpr int first_closable_year = 2021;

message closing_year_refused_message();
message closing_in_use_message();
message closing_client_in_use_message(const std::string& table);
// The end of a closing: the program ends and must be started again.
// `left` are the settlement files that could not be deleted, each with
// the reason.
message closing_done_message(const std::vector<std::string>& left = {});
message closing_failed_message(const std::string& failure);
message closing_unfinished_message(const std::string& failure);
// Told at the next start, for the code folder's settlement code.
message closing_rolled_back_message(const std::string& code, int year);
message closing_completed_message(const std::string& code, int year,
                                  const std::vector<std::string>& left = {});

}  // namespace balnex::maintenance
