// update_signature: whether a downloaded program may be installed.
//
// An update is installed only when the detached Ed25519 signature that
// lies beside it on the server (its name + ".sig", the 64 bytes of the
// signature, or those bytes as 128 hexadecimal digits) verifies against
// the maker's public key, an installation setting of 64 hexadecimal
// digits. Anything else (no key, a key of the wrong form, no signature, a
// signature of another file or of a changed file) refuses the update.
#pragma once

#include <filesystem>
#include <string_view>

namespace balnex::maintenance::update {

enum class signature_check {
  valid,
  no_key,             // the installation has no usable public key
  no_signature,       // the signature file is missing or not a signature
  does_not_verify,    // the file is not the one the maker signed
  unreadable,         // the downloaded file cannot be read
};

signature_check check_signature(const std::filesystem::path& file,
                                const std::filesystem::path& signature_file,
                                std::string_view public_key_hex);

// The Hungarian words for the user; empty for `valid`.
std::string_view refusal_text(signature_check result);

}  // namespace balnex::maintenance::update
