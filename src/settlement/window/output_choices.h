// The output list `meghajto` of the settlement window and the label that
// names the kind of the chosen output.
//
// The list starts with a blank entry (a trial run). In e-report mode the
// only other entry is "X", the hand-over to the fund's client; otherwise it
// holds every drive from A: to Z: that is removable or a fixed disk, and
// the CD drives too when the setting tbcd is on. Qt-free.
#pragma once

#include <string>
#include <vector>

#include "platform/drive_kind.h"

namespace balnex::platform {
class drives;
}

namespace balnex::settlement {

struct output_choice {
  char letter = ' ';  // blank: trial run; "X" in e-report mode
  platform::drive_kind kind = platform::drive_kind::none;
};

std::vector<output_choice> output_choices(platform::drives& drives, bool xejelent, bool tbcd);

// "E-Jelentés" for "X" in e-report mode, "PEN" for a removable drive,
// "Merevlemez" for a fixed disk, "CD" for a CD drive, "Próba" otherwise.
std::string output_kind_label(const output_choice& choice, bool xejelent);

}  // namespace balnex::settlement
