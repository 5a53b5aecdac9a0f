// admissibility: whether a service may be given under the prescription's
// legal title, tested when the user enters either count box of a line.
// Title 1 (Normatív) admits every service; titles 2 to 6 only a service
// whose permission flag in cikkek is set. A title outside 1 to 6 (old
// data) is treated as Normatív, here and in the pricing. Qt-free.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "prescriptions/leave_verdict.h"
#include "prescriptions/rx_tables.h"
#include "store/table/record_view.h"

namespace balnex::prescriptions {

// A service's permissions under the titles 2 to 6.
struct title_permissions {
  bool rhon = false;  // 2 Honvédelem
  bool rkgy = false;  // 3 Közgyógy
  bool ruba = false;  // 4 Üzemi baleset
  bool r100 = false;  // 5 EÜ 100%
  bool r90 = false;   // 6 EÜ 90%
};
// The flags of the record the services pointer stands on.
title_permissions permissions_of(const store::record_view& service);

[[nodiscard]] bool admitted(int jog, const title_permissions& p);

// The refusal the user sees (exclamation icon, empty title), such as "A
// szolgáltatás nem adható honvédelem jogcímre!"; nullopt when admitted.
std::optional<message> refusal(int jog, const title_permissions& p);

// okjog and the message to show on entering a count box. When refused,
// the form empties the service name box and gives it the focus (leaving
// it empty then deletes the line).
struct admissibility {
  bool okjog = true;
  std::optional<message> shown;
};
admissibility check_admissibility(int jog, const title_permissions& p);

// The same for the service of line record `line` of forgtet, read from the
// catalogue; a service the catalogue no longer has holds no permission.
admissibility line_admissibility(const rx_tables& t, std::uint32_t line, int jog);

}  // namespace balnex::prescriptions
