/*
 * Checks a line's two treatment counts and answers a verdict that passes or blocks with a message.
 * Both checks take their ceiling from treatment_limit, and max_text quotes the same figure in the
 * message. The tests run in order, and the first to fail chooses the text.
 */
#include "prescriptions/count_limits.h"

#include <string>

#include "routines/text_routines.h"

namespace balnex::prescriptions {
namespace {

leave_verdict refuse(std::string text) { return leave_verdict::block(exclamation(text, "Hiba")); }

std::string max_text(std::string_view cikk) {
  return "! (max. " + std::to_string(treatment_limit(cikk)) + ")";
}

}  // namespace

int treatment_limit(std::string_view cikk) {
  // Trailing blanks go first, or a padded code ending in "0" would get 20 instead of 52; an empty
  // code gets 20.
  const std::string_view code = trim_right(cikk);
  return !code.empty() && code.back() == '0' ? 52 : 20;
}

leave_verdict prescribed_count_leave(int fmenny, std::string_view cikk) {
  if (fmenny <= 0) return refuse("A Felírt kezelésszám nem lehet<=0 !");
  if (fmenny > treatment_limit(cikk))
    return refuse("Nem megfelelő Felírt kezelésszám" + max_text(cikk));
  return leave_verdict::pass();
}

leave_verdict settled_count_leave(int menny, int fmenny, std::string_view cikk) {
  if (menny <= 0) return refuse("A mennyiség nem lehet<=0 !");
  // With 30 prescribed and a code ending in "5", a count of 31 fails here, while 25 gets past and
  // fails at the limit of 20.
  if (menny > fmenny)
    return refuse("Az elszámolandó kezelésszám nem lehet nagyobb,\n mint a felírt kezelésszám!");
  if (menny > treatment_limit(cikk)) return refuse("Nem megfelelő kezelésszám" + max_text(cikk));
  return leave_verdict::pass();
}

}  // namespace balnex::prescriptions
