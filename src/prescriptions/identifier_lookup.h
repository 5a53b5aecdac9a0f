// identifier_lookup: leaving the identifier box with a non-empty
// identifier fills the patient's boxes from the first prescription (in
// physical table order) that has the same identifier, possibly the one on
// the screen. A title filled in this way does not run the legal-title
// box's rules (public-care box, re-pricing). Qt-free.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "prescriptions/identifier.h"
#include "prescriptions/stamp.h"
#include "routines/date.h"
#include "store/index/tagged_table.h"

namespace balnex::prescriptions {

// The values put into the form's boxes.
struct identifier_match {
  std::uint32_t recno = 0;
  std::string antsz, taj, bno, naplo, hely, korr;
  Date szuldat, fdat, bdat;
  int jog = 0;
};

// The record of lowest number whose identifier equals `identifier`
// exactly (trailing blanks ignored), through the orvos tag; nullopt for an
// empty identifier or when there is none.
std::optional<identifier_match> find_by_identifier(store::tagged_table& forg,
                                                   std::string_view identifier);

// The whole leave of the identifier box, for the window to apply in one
// go: the check (when it blocks, nothing else is worked out), then for a
// non-empty identifier the earlier prescription and the stamp, and the
// blank-prescription label.
struct identifier_box_left {
  identifier_left checked;
  std::optional<identifier_match> earlier;  // its values go into the boxes
  std::optional<derived_stamp> stamp;       // replaces the stamp; eorvos remembered
  std::string label;                        // bianko
};
identifier_box_left leave_identifier_box(store::tagged_table& forg, std::string_view typed,
                                         bool developer_mode);

}  // namespace balnex::prescriptions
