// The save button's writing onto a CD through the command-line writer
// createcd.
//
// The header and data files are made in the program's current folder,
// handed to "createcd -r:<letter> <header> <data>" (started minimised,
// without waiting), and deleted from that folder again in every case once
// they were made. The writer gets 300 seconds; the wait goes in steps of
// at most 5 seconds, and before each step the wait message is shown again;
// a writer still running after the limit is stopped.
// A writer that does not start, or that ends with a non-zero exit code,
// fails the save with its own message instead of being taken for a
// success; so does a current folder that refuses the two files. The
// window's label and wait message come through cd_feedback, the questions
// and failures through the message box.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "routines/message_box.h"

namespace balnex::platform {
class drives;
class process_launcher;
}  // namespace balnex::platform

namespace balnex::store {
class table;
}

namespace balnex::settlement {

inline constexpr std::chrono::seconds cd_time_limit{300};
inline constexpr std::chrono::seconds cd_wait_step{5};

class cd_feedback {
 public:
  virtual ~cd_feedback() = default;
  // The CD is empty and the writing starts: the window shows its label
  // "CD írás indul....".
  virtual void writing_started() = 0;
  // Shown before each wait step, for the step's length at most:
  // header name + " + " + data name + " írás...".
  virtual void waiting(std::string_view text) = 0;
};

struct cd_target {
  char letter = 'D';                  // the CD drive
  std::filesystem::path work_folder;  // the program's current folder
  std::filesystem::path createcd;     // the writer's program file
  bool evan = false;                  // the fund's client is installed (header name)
};

// "CD írás - " + header name + " + " + data name: the title of the writer's
// failures.
std::string cd_title(std::string_view header, std::string_view data);

// `period` is mm + d (period_part). True when createcd ended with exit code
// 0 within the limit. Failures: a CD that holds files ("A betett CD nem
// üres!", nothing written), a current folder that refuses the files, a
// writer that cannot be started or ends with an error (each "A TB lemez
// készítése sikertelen!" with the reason), or the limit ("Időtúllépés.");
// each shown with the stop icon.
bool write_cd(const cd_target& target, std::string_view period, store::table& tbfej,
              store::table& tbforg, message_box& box, platform::drives& drives,
              platform::process_launcher& launcher, cd_feedback& feedback);

}  // namespace balnex::settlement
