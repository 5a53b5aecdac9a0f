// secret_store: passwords the program must keep and later hand on (the
// e-report password in ceg.ejelpass, the FTP password), stored sealed
// instead of in the clear.
//
// A sealed value is authenticated encryption (libsodium secretbox:
// XSalsa20 with Poly1305) under the installation's key (secret_key_file.h)
// with a fresh random nonce, written as printable ASCII: the marker "$S1$"
// and the base64 of nonce and ciphertext. Sealing the same text twice
// gives different values. The marker tells a sealed value from a password
// that older data hold in plain text, so callers can take such a value
// over and seal it when they next write it. A sealed value that was
// changed, cut short or sealed under another key does not open.
//
// The company form and the FTP settings seal on writing; the e-report
// hand-over and the FTP session open just before they use the password.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/secret_key_file.h"

namespace balnex::platform {

class secret_store {
 public:
  static constexpr std::string_view marker = "$S1$";

  // Takes the key from `key_file`, making the file on first use. Throws
  // secret_key_error when the file cannot be used (see secret_key_file.h).
  explicit secret_store(const std::filesystem::path& key_file);
  // Takes the key from `key_file` without ever making it: nullptr when
  // there is no key file, so that a value sealed under a lost key is found
  // out instead of being met by a new key. Throws secret_key_error.
  [[nodiscard]] static std::unique_ptr<secret_store> existing(
      const std::filesystem::path& key_file);
  ~secret_store();  // wipes the key from memory
  secret_store(const secret_store&) = delete;
  secret_store& operator=(const secret_store&) = delete;

  // The sealed form of a UTF-8 text; its length is sealed_length of the
  // text's length in bytes.
  [[nodiscard]] std::string seal(std::string_view plain) const;

  // The plain text of a sealed value; nullopt when the value is not
  // sealed, was altered, or was sealed under another key. Trailing blanks
  // (the padding of a table field) are ignored.
  [[nodiscard]] std::optional<std::string> open(std::string_view text) const;

  // open for a sealed value, and the value itself (trailing blanks
  // removed) for one that older data hold in plain text.
  [[nodiscard]] std::optional<std::string> reveal(std::string_view text) const;

  // open succeeds; the plain text is wiped at once, never handed out.
  [[nodiscard]] bool opens(std::string_view text) const;

  // The text has the form of a sealed value (marker, base64 of at least
  // nonce and tag); says nothing about whether it opens.
  [[nodiscard]] static bool is_sealed(std::string_view text);

  // Characters of the sealed form of a plain text of `plain_bytes` bytes:
  // 84 for a password of 20 ASCII letters, 112 for one of 20 accented
  // letters (two bytes each in UTF-8).
  static constexpr std::size_t sealed_length(std::size_t plain_bytes) {
    const std::size_t binary = nonce_size + tag_size + plain_bytes;
    return marker.size() + (binary + 2) / 3 * 4;
  }

 private:
  secret_store() = default;
  static constexpr std::size_t nonce_size = 24;  // crypto_secretbox_NONCEBYTES
  static constexpr std::size_t tag_size = 16;    // crypto_secretbox_MACBYTES
  std::array<unsigned char, secret_key_size> key_{};
};

}  // namespace balnex::platform
