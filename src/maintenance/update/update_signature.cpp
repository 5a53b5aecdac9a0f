/*
 * Decides by an Ed25519 check with libsodium whether a downloaded file may be installed, and words
 * the refusal. The key is examined first, then the signature, and the file itself is read last, so
 * the large read happens only when there is something to verify it with. Each step that fails
 * returns its own reason, which refusal_text turns into the user's message.
 */
#include "maintenance/update/update_signature.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace balnex::maintenance::update {

namespace {

// An update larger than this is no program of ours; it is not read whole.
constexpr std::uintmax_t file_limit = 512ull * 1024 * 1024;

std::optional<std::string> read_whole(const std::filesystem::path& file, std::uintmax_t limit) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // The size is asked before reading, so an oversized file never reaches memory. A missing file
  // sets ec and ends here too.
  if (ec || size > limit) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// N is the number of bytes wanted, so the text must have 2 * N digits: 64 for a public key, 128
// for a signature. Blanks and line ends around them are dropped first, as a text file often ends
// with a line break.
template <std::size_t N>
std::optional<std::array<unsigned char, N>> from_hex(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.size() != 2 * N) return std::nullopt;
  std::array<unsigned char, N> out{};
  std::size_t length = 0;
  // With no characters to ignore and no end pointer given, libsodium fails on text that is not
  // hexadecimal throughout.
  if (sodium_hex2bin(out.data(), N, text.data(), text.size(), nullptr, &length, nullptr) != 0 ||
      length != N) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

signature_check check_signature(const std::filesystem::path& file,
                                const std::filesystem::path& signature_file,
                                std::string_view public_key_hex) {
  // libsodium must be initialised before use; it returns 1 when that was done already, so only a
  // negative value is a failure.
  if (sodium_init() < 0) return signature_check::no_key;
  const auto key = from_hex<crypto_sign_PUBLICKEYBYTES>(public_key_hex);
  if (!key) return signature_check::no_key;

  // 1024 bytes are ample for both forms of a signature and keep a wrong, large file from being
  // read.
  const auto signature_text = read_whole(signature_file, 1024);
  if (!signature_text) return signature_check::no_signature;
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  // Exactly 64 bytes are taken as the raw signature, without trimming, since a raw byte may equal
  // a blank. A file of 129 bytes, 128 digits and a line break, goes to from_hex instead.
  if (signature_text->size() == crypto_sign_BYTES) {
    std::copy(signature_text->begin(), signature_text->end(), signature.begin());
  } else if (const auto hex = from_hex<crypto_sign_BYTES>(*signature_text)) {
    signature = *hex;
  } else {
    return signature_check::no_signature;
  }

  const auto content = read_whole(file, file_limit);
  if (!content) return signature_check::unreadable;
  // The detached check needs the whole content in one buffer and returns 0 when the signature
  // matches.
  const bool ok = crypto_sign_verify_detached(
                      signature.data(), reinterpret_cast<const unsigned char*>(content->data()),
                      content->size(), key->data()) == 0;
  return ok ? signature_check::valid : signature_check::does_not_verify;
}

std::string_view refusal_text(signature_check result) {
  switch (result) {
    case signature_check::valid:
      return {};
    case signature_check::no_key:
      return "A frissítés nem telepíthető: nincs beállítva a készítő nyilvános kulcsa. "
             "A letöltött fájl törölve.";
    case signature_check::no_signature:
      return "A frissítés nem telepíthető: hiányzik az aláírása. A letöltött fájl törölve.";
    case signature_check::does_not_verify:
      return "A frissítés nem telepíthető: az aláírása nem egyezik, a fájl sérült vagy "
             "hamis. A letöltött fájl törölve.";
    case signature_check::unreadable:
      return "A frissítés nem telepíthető: a letöltött fájl nem olvasható. A letöltött "
             "fájl törölve.";
  }
  // Reached only by a value outside the enumeration.
  return {};
}

}  // namespace balnex::maintenance::update
