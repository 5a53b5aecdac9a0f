// secret_key_file: the installation's key for protected values, kept in a
// file of its own (the program folder's balnex.key).
//
// secret_store loads its key through load_or_create_secret_key. The file
// holds the 32 key bytes and nothing else. It is made on first use with a
// fresh random key, readable and writable by its owner only (0600), and it
// appears complete or not at all: the key is written under a temporary
// name and then linked to the real name, which never replaces a file that
// is there, so two programs starting together both end up with the one
// key that came first. A key file that anyone but its owner may read or
// write is refused, as ssh refuses an open private key: whoever can read
// the key can open every sealed value, and whoever can write it can make
// them unreadable.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <stdexcept>

namespace balnex::platform {

inline constexpr std::size_t secret_key_size = 32;

// A key file that cannot be used: open to others, of the wrong size, not a
// regular file, or not readable or writable at all. The message is the
// user's, in Hungarian: it names the file and says what to do.
class secret_key_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fills `key` from `file`; false when there is no such file. Never makes
// one: values sealed under a key file that was lost must not quietly get a
// new key, under which they would not open. Throws secret_key_error.
[[nodiscard]] bool load_secret_key(const std::filesystem::path& file,
                                   std::span<unsigned char, secret_key_size> key);

// Fills `key` from `file`, creating the file with a new random key when it
// does not exist (its folder must exist). Throws secret_key_error.
void load_or_create_secret_key(const std::filesystem::path& file,
                               std::span<unsigned char, secret_key_size> key);

}  // namespace balnex::platform
