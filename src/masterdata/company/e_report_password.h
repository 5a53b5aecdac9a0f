// e_report_password: what ceg.ejelpass holds after the company form is
// saved. The password is kept sealed (platform/secret_store.h) under the
// key file balnex.key of the program folder; the company form never opens
// it, only the hand-over to the e-report client does.
//
// The form's password box starts empty: typing a password replaces the
// stored one; leaving the box empty keeps what is stored. A password that
// older data hold in plain text is sealed at this save.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace balnex::masterdata {

inline constexpr std::string_view secret_key_file_name = "balnex.key";
inline constexpr int e_report_password_chars = 20;

class e_report_password {
 public:
  explicit e_report_password(std::filesystem::path key_file) : key_file_(std::move(key_file)) {}

  // The value to store, from the stored one (trailing blanks ignored) and
  // the one typed (blanks at both ends ignored; empty: nothing typed).
  // The key file is touched only when something must be sealed; throws
  // platform::secret_key_error when it cannot be used.
  [[nodiscard]] std::string to_store(std::string_view stored, std::string_view typed) const;

 private:
  std::filesystem::path key_file_;
};

}  // namespace balnex::masterdata
