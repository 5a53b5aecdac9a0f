/*
 * Decides whether a service may be given under a legal title. line_admissibility looks the service
 * up and permissions_of reads its flags. check_admissibility hands them to refusal, which words a
 * message when admitted says no.
 */
#include "prescriptions/admissibility.h"

#include <vector>

#include "prescriptions/rx_rows.h"

namespace balnex::prescriptions {

// The values fill title_permissions by position, so they must keep the order of its fields; all
// are bool, and a swap would still compile.
title_permissions permissions_of(const store::record_view& s) {
  return {s.logical("rhon"), s.logical("rkgy"), s.logical("ruba"), s.logical("r100"),
          s.logical("r90")};
}

bool admitted(int jog, const title_permissions& p) {
  switch (jog) {
    case 2:
      return p.rhon;
    case 3:
      return p.rkgy;
    case 4:
      return p.ruba;
    case 5:
      return p.r100;
    case 6:
      return p.r90;
    default:
      return true;
  }
}

std::optional<message> refusal(int jog, const title_permissions& p) {
  if (admitted(jog, p)) return std::nullopt;
  static constexpr std::string_view names[] = {"honvédelem", "közgyógy", "üzemi baleset", "EÜ100%",
                                               "EÜ90%"};
  // Past the test above jog is 2 to 6, so the index stays within the five names: title 4 gives
  // names[2], "üzemi baleset".
  return exclamation("A szolgáltatás nem adható " + std::string(names[jog - 2]) + " jogcímre!");
}

admissibility check_admissibility(int jog, const title_permissions& p) {
  admissibility a;
  a.shown = refusal(jog, p);
  a.okjog = !a.shown.has_value();
  return a;
}

admissibility line_admissibility(const rx_tables& t, std::uint32_t line, int jog) {
  const std::vector<std::uint32_t> service =
      exact_matches(t.cikkek, service_code_tag, "cikk", text_of(t.forgtet, line, "cikk"));
  // Without a match every flag is false, so titles 2 to 6 are refused while title 1 still passes.
  return check_admissibility(jog, service.empty()
                                      ? title_permissions{}
                                      : permissions_of(t.cikkek.record(service.front())));
}

}  // namespace balnex::prescriptions
