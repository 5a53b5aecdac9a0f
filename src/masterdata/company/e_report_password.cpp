/*
 * Decides what is stored for the e-report password and when it may be opened. examine() sorts the
 * stored value into a state, opening_notice() turns the bad states into a message, and
 * for_hand_over() opens the value itself. These three look for an existing key file; to_store()
 * alone uses the constructor that takes the key file for sealing.
 */
#include "masterdata/company/e_report_password.h"

#include "platform/secret_store.h"
#include "routines/text_routines.h"

namespace balnex::masterdata {

std::string e_report_password::to_store(std::string_view stored, std::string_view typed) const {
  const std::string_view now = trim_both(typed);
  const std::string_view kept = trim_right(stored);
  // With nothing typed, an empty or sealed value goes back as it is, before the key file is
  // touched, so saving other fields works even when the key is lost.
  if (now.empty() && (kept.empty() || platform::secret_store::is_sealed(kept)))
    return std::string(kept);
  const platform::secret_store secrets(key_file_);
  // Reached with a typed password, which wins over the stored one, or with an old plain value that
  // is sealed now.
  return secrets.seal(now.empty() ? kept : now);
}

stored_password e_report_password::examine(std::string_view stored) const {
  const std::string_view kept = trim_right(stored);
  if (kept.empty()) return stored_password::none;
  // Tested before the key is looked for, so a plain value never counts as key_lost.
  if (!platform::secret_store::is_sealed(kept)) return stored_password::plain;
  const auto secrets = platform::secret_store::existing(key_file_);
  if (!secrets) return stored_password::key_lost;
  return secrets->opens(kept) ? stored_password::sealed : stored_password::not_opening;
}

std::optional<message> e_report_password::opening_notice(std::string_view stored) const {
  try {
    const stored_password state = examine(stored);
    // The none, plain and sealed states need no message.
    if (state != stored_password::key_lost && state != stored_password::not_opening)
      return std::nullopt;
    return message{.text = cannot_open_text(state, password_use::company_form),
                   .title = "FIGYELEM!",
                   .icon = mb_icon::exclamation};
  } catch (const platform::secret_key_error& e) {
    return message{.text = e.what(), .title = "HIBA", .icon = mb_icon::stop};
  }
}

revealed_password e_report_password::for_hand_over(std::string_view stored) const {
  const auto refuse = [](std::string text) {
    return revealed_password{
        .plain = std::nullopt,
        .refusal = {.text = std::move(text), .title = "HIBA", .icon = mb_icon::stop}};
  };
  const std::string_view kept = trim_right(stored);
  // An empty or plain value needs no key. No password gives "", which differs from the nullopt of
  // a refusal.
  if (kept.empty() || !platform::secret_store::is_sealed(kept))
    return {.plain = std::string(trim_both(kept)), .refusal = {}};
  try {
    const auto secrets = platform::secret_store::existing(key_file_);
    if (!secrets)
      return refuse(cannot_open_text(stored_password::key_lost, password_use::hand_over));
    // An empty result means that this key does not open the value.
    if (auto plain = secrets->open(kept)) return {.plain = std::move(plain), .refusal = {}};
    return refuse(cannot_open_text(stored_password::not_opening, password_use::hand_over));
  } catch (const platform::secret_key_error& e) {
    return refuse(e.what());
  }
}

std::string e_report_password::cannot_open_text(stored_password why, password_use use) const {
  // Any state other than key_lost gets the second wording, so call this only for the two states
  // that cannot be opened.
  std::string text = why == stored_password::key_lost
                         ? "Az e-jelentés tárolt jelszava nem nyitható meg, mert elveszett a "
                           "kulcsfájl:"
                         : "Az e-jelentés tárolt jelszava nem nyitható meg ezzel a kulcsfájllal "
                           "(a kulcsfájlt kicserélték, vagy a tárolt jelszó sérült):";
  text += "\n" + key_file_.string() + "\n";
  text += use == password_use::company_form
              ? "Adja meg újra a jelszót!"
              : "Adja meg újra a jelszót a Cég adatai ablakban (Rendszerjellemzők, elszámoló "
                "szervezet adatai)!";
  return text;
}

}  // namespace balnex::masterdata
