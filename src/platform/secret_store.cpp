/*
 * Turns texts into sealed values and back with the key held in key_. seal puts nonce, tag and
 * ciphertext into one buffer and encodes it behind the marker; decode undoes that text form for
 * open and is_sealed, while opens and reveal build on open. The key is loaded when the store is
 * made and wiped when it is destroyed.
 */
#include "platform/secret_store.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace balnex::platform {

namespace {

// The library gets the key as a bare pointer, so a differing size would go unnoticed at the calls.
static_assert(crypto_secretbox_KEYBYTES == secret_key_size);

constexpr int base64_variant = sodium_base64_VARIANT_ORIGINAL;

std::string_view without_trailing_blanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The nonce and ciphertext of a sealed value; nullopt when it has not the
// form of one.
std::optional<std::vector<unsigned char>> decode(std::string_view text, std::size_t least) {
  text = without_trailing_blanks(text);
  if (!text.starts_with(secret_store::marker)) return std::nullopt;
  const std::string_view base64 = text.substr(secret_store::marker.size());
  // Four characters carry three bytes, and the extra 3 cover an incomplete last group: 80
  // characters get 63 bytes of room and need at most 60.
  std::vector<unsigned char> binary(base64.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder may stop early without an error, so end is compared to catch
  // foreign characters after valid base64. least turns away values too short to be split up.
  if (sodium_base642bin(binary.data(), binary.size(), base64.data(), base64.size(), nullptr,
                        &length, &end, base64_variant) != 0 ||
      end != base64.data() + base64.size() || length < least) {
    return std::nullopt;
  }
  binary.resize(length);
  return binary;
}

}  // namespace

secret_store::secret_store(const std::filesystem::path& key_file) {
  load_or_create_secret_key(key_file, key_);
}

std::unique_ptr<secret_store> secret_store::existing(const std::filesystem::path& key_file) {
  // The default constructor is private, out of make_unique's reach. The pointer frees the store if
  // loading fails or throws.
  std::unique_ptr<secret_store> store(new secret_store);
  if (!load_secret_key(key_file, store->key_)) return nullptr;
  return store;
}

secret_store::~secret_store() { sodium_memzero(key_.data(), key_.size()); }

std::string secret_store::seal(std::string_view plain) const {
  // For a text of 10 bytes this is 24 + 16 + 10 = 50 bytes, which become 68 base64 characters and
  // 72 with the marker.
  std::vector<unsigned char> binary(nonce_size + tag_size + plain.size());
  randombytes_buf(binary.data(), nonce_size);
  // The tag is written first, directly after the nonce, and the ciphertext follows it.
  if (crypto_secretbox_easy(binary.data() + nonce_size,
                            reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                            binary.data(), key_.data()) != 0) {
    throw std::runtime_error("secret_store: sealing failed");
  }
  std::string text(marker);
  const std::size_t encoded = sodium_base64_ENCODED_LEN(binary.size(), base64_variant);
  text.resize(marker.size() + encoded);
  sodium_bin2base64(text.data() + marker.size(), encoded, binary.data(), binary.size(),
                    base64_variant);
  text.resize(text.size() - 1);  // the encoder's closing NUL
  return text;
}

std::optional<std::string> secret_store::open(std::string_view text) const {
  const auto binary = decode(text, nonce_size + tag_size);
  if (!binary) return std::nullopt;
  // decode has ensured at least nonce and tag, so the subtraction cannot wrap; a sealed empty text
  // leaves exactly 0.
  std::string plain(binary->size() - nonce_size - tag_size, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                 binary->data() + nonce_size, binary->size() - nonce_size,
                                 binary->data(), key_.data()) != 0) {
    return std::nullopt;
  }
  return plain;
}

bool secret_store::opens(std::string_view text) const {
  std::optional<std::string> plain = open(text);
  if (!plain) return false;
  sodium_memzero(plain->data(), plain->size());
  return true;
}

std::optional<std::string> secret_store::reveal(std::string_view text) const {
  // A sealed value that does not open gives nullopt, not its sealed text.
  if (is_sealed(text)) return open(text);
  return std::string(without_trailing_blanks(text));
}

bool secret_store::is_sealed(std::string_view text) {
  return decode(text, nonce_size + tag_size).has_value();
}

}  // namespace balnex::platform
