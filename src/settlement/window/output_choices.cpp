/*
 * Builds the entries of the output list and names the kind of the chosen one; the blank first
 * entry is the fallback for a trial run.
 */
#include "settlement/window/output_choices.h"

#include "platform/drives.h"

namespace balnex::settlement {

std::vector<output_choice> output_choices(platform::drives& drives, bool xejelent, bool tbcd) {
  using platform::drive_kind;
  std::vector<output_choice> out{{' ', drive_kind::none}};
  if (xejelent) {
    out.push_back({'X', drive_kind::none});
    return out;
  }
  // With a removable A:, a fixed C: and a CD drive D:, the list is blank, A, C, and also D when
  // tbcd is set.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const drive_kind kind = drives.kind(letter);
    if (kind == drive_kind::removable || kind == drive_kind::fixed ||
        (tbcd && kind == drive_kind::cd))
      out.push_back({letter, kind});
  }
  return out;
}

std::string output_kind_label(const output_choice& choice, bool xejelent) {
  using platform::drive_kind;
  if (choice.letter == ' ') return "Próba";
  if (xejelent) return choice.letter == 'X' ? "E-Jelentés" : "Próba";
  switch (choice.kind) {
    case drive_kind::removable: return "PEN";
    case drive_kind::fixed: return "Merevlemez";
    case drive_kind::cd: return "CD";
    default: return "Próba";
  }
}

}  // namespace balnex::settlement
