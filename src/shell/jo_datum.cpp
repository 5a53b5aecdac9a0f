/*
 * Refuses a date before the redemption date with a message; an equal date, a missing redemption
 * date or an empty one passes without a message.
 */
#include "shell/jo_datum.h"

namespace balnex::shell {

bool jo_datum(Date date, std::optional<Date> redeemed, message_box& mb) {
  if (!redeemed || redeemed->empty() || !(date < *redeemed)) return true;
  mb.show({date.to_text() + " nem megengedett!", "", mb_icon::exclamation, mb_buttons::ok, 1});
  return false;
}

std::function<bool(Date)> jo_datum_rule(std::optional<Date> redeemed, message_box& mb) {
  return [redeemed, &mb](Date d) { return jo_datum(d, redeemed, mb); };
}

}  // namespace balnex::shell
