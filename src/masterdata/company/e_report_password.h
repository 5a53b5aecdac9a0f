// e_report_password: what ceg.ejelpass holds after the company form is
// saved, and what becomes of it later. The password is kept sealed
// (platform/secret_store.h) under the key file balnex.key of the program
// folder; only the hand-over to the e-report client opens it.
//
// The form's password box starts empty: typing a password replaces the
// stored one; leaving the box empty keeps what is stored. A password that
// older data hold in plain text is sealed at this save.
//
// A sealed password no longer opens when its key file was lost (or another
// one put in its place). Nothing here then makes a new key on the quiet or
// writes over the stored value: the company form says so on opening and
// asks for the password again, the hand-over refuses with the same words,
// and the stored value stays until a new password is typed (a key file
// brought back from a backup opens it again).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "routines/message_box.h"

namespace balnex::masterdata {

inline constexpr std::string_view secret_key_file_name = "balnex.key";
inline constexpr int e_report_password_chars = 20;

// What a stored ceg.ejelpass is worth under the installation's key.
enum class stored_password {
  none,         // nothing stored
  plain,        // older data: in the clear, sealed at the next save
  sealed,       // opens under the key file's key
  key_lost,     // sealed, and there is no key file any more
  not_opening,  // sealed, but not under this key file's key (replaced, or the value damaged)
};

// Where the password was needed, for the words of the message.
enum class password_use { company_form, hand_over };

// The password for the e-report client, or what the user is told instead.
struct revealed_password {
  std::optional<std::string> plain;  // "" when none is stored
  message refusal;                   // when plain is empty
};

class e_report_password {
 public:
  explicit e_report_password(std::filesystem::path key_file) : key_file_(std::move(key_file)) {}

  // The value to store, from the stored one (trailing blanks ignored) and
  // the one typed (blanks at both ends ignored; empty: nothing typed).
  // The key file is touched only when something must be sealed; throws
  // platform::secret_key_error when it cannot be used.
  [[nodiscard]] std::string to_store(std::string_view stored, std::string_view typed) const;

  // Reads the key file only for a sealed value and never makes one.
  // Throws platform::secret_key_error when it cannot be used.
  [[nodiscard]] stored_password examine(std::string_view stored) const;

  // What the company form shows on opening: a stored password that does
  // not open (exclamation, "FIGYELEM!"), or a key file that cannot be used
  // (stop, "HIBA"); nothing when all is well.
  [[nodiscard]] std::optional<message> opening_notice(std::string_view stored) const;

  // The plain password for the hand-over to the e-report client; never
  // throws for the key file, whose faults become the refusal (stop icon).
  [[nodiscard]] revealed_password for_hand_over(std::string_view stored) const;

  // "Az e-jelentés tárolt jelszava nem nyitható meg ..." for key_lost and
  // not_opening, naming the key file and asking for the password again.
  [[nodiscard]] std::string cannot_open_text(stored_password why, password_use use) const;

 private:
  std::filesystem::path key_file_;
};

}  // namespace balnex::masterdata
