// drive_table: the drives double for tests.
//
// A test sets each letter it needs; every other letter has no drive. The
// readiness and the space of a letter can be scripted as a sequence of
// answers, one per call, to play "not ready, then the user put the disk
// in"; when a script runs out the letter's fixed answer holds.
#pragma once

#include <array>
#include <deque>
#include <filesystem>
#include <optional>

#include "platform/drives.h"

namespace balnex::platform {

class drive_table final : public drives {
 public:
  struct drive {
    drive() = default;
    drive(drive_kind kind_, std::filesystem::path folder_, bool ready_ = true,
          std::optional<drive_space> space_ = std::nullopt)
        : kind(kind_), folder(std::move(folder_)), ready(ready_), space(space_) {}

    drive_kind kind = drive_kind::none;
    std::filesystem::path folder;  // empty: no folder
    bool ready = true;
    std::optional<drive_space> space;  // nullopt: cannot be read
  };

  void set(char letter, drive d);
  // The next calls of ready() for the letter answer these, in order.
  void script_ready(char letter, std::deque<bool> answers);
  // The next calls of space() for the letter answer these, in order.
  void script_space(char letter, std::deque<std::optional<drive_space>> answers);

  // How many times ready() and space() were asked about the letter.
  int ready_calls(char letter) const;
  int space_calls(char letter) const;

  drive_kind kind(char letter) override;
  std::optional<std::filesystem::path> root(char letter) override;
  bool ready(char letter) override;
  std::optional<drive_space> space(char letter) override;

 private:
  struct slot {
    drive d;
    std::deque<bool> ready_script;
    std::deque<std::optional<drive_space>> space_script;
    int ready_calls = 0;
    int space_calls = 0;
  };
  slot* find(char letter);
  const slot* find(char letter) const;
  std::array<slot, 26> slots_{};
};

}  // namespace balnex::platform
