// check_messages: every message of the settlement data check, built in
// one place so the readers, the writers and the windows show the same
// texts. Paths are shown as chosen. Qt-free.
#pragma once

#include <cstddef>
#include <string>

#include "routines/message_box.h"

namespace balnex::settlement::check {

// "A lemezen levő <path> állomány hibás !" and the two lines that ask for a
// new run, each ended by LF CR.
std::string damage_text(const std::string& path);

message header_missing(const std::string& path);
message header_unreadable(const std::string& path);
message header_short(const std::string& path);
message header_line_end_damaged(const std::string& path);

message data_missing(const std::string& path);
message data_unreadable(const std::string& path);
// A short read that is not the end byte: unit `unit` (from 1) is damaged.
message data_damaged(const std::string& path, std::size_t unit);
// The unit's number as the marker row and the title show it: six
// characters, right-aligned.
std::string unit_number_text(std::size_t unit);

message not_a_fund_file(const std::string& path);

message header_rewritten();
message data_rewritten();
// The rebuilt file would not have the chosen file's length.
message length_differs(const std::string& chosen, const std::string& scratch);
// The rebuilt file could not be written or put in place.
inline constexpr const char* rewrite_failed_text = "Nem történt változtatás.";

message line_not_on_disk();

}  // namespace balnex::settlement::check
