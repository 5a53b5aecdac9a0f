#include "maintenance/update/update_signature.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <fstream>
#include <vector>

#include "support/temp_folder.h"

namespace balnex::maintenance::update {
namespace {

namespace fs = std::filesystem;

// A maker's key pair and the detached signature of a text, as the maker's
// release step makes them.
struct maker {
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_key{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_key{};
  maker() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    crypto_sign_keypair(public_key.data(), secret_key.data());
  }
  std::string public_hex() const {
    std::array<char, 2 * crypto_sign_PUBLICKEYBYTES + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), public_key.data(), public_key.size());
    return hex.data();
  }
  std::string signature(std::string_view content) const {
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                         secret_key.data());
    return sig;
  }
};

TEST(UpdateSignature, OnlyTheMakersSignatureOfThisVeryFileLetsItIn) {
  const maker ours, stranger;
  balnex::testing::temp_folder dir;
  const std::string program = "#!/bin/sh\necho uj\n";
  const fs::path file = dir.file("balnex_24_uj", program);
  const fs::path sig = dir.path() / "balnex_24_uj.sig";
  auto write_sig = [&](const std::string& bytes) { dir.file("balnex_24_uj.sig", bytes); };

  write_sig(ours.signature(program));
  EXPECT_EQ(check_signature(file, sig, ours.public_hex()), signature_check::valid);
  EXPECT_EQ(check_signature(file, sig, stranger.public_hex()), signature_check::does_not_verify);

  // As hexadecimal text, as a maker may publish it.
  std::string hex(2 * crypto_sign_BYTES + 1, '\0');
  const std::string raw = ours.signature(program);
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()),
                 raw.size());
  write_sig(hex.c_str() + std::string("\n"));
  EXPECT_EQ(check_signature(file, sig, ours.public_hex()), signature_check::valid);

  // Tampered: one byte of the program changed after signing.
  write_sig(ours.signature(program));
  std::string tampered = program;
  tampered[12] ^= 1;
  dir.file("balnex_24_uj", tampered);
  EXPECT_EQ(check_signature(file, sig, ours.public_hex()), signature_check::does_not_verify);

  // Unsigned, and signatures or keys that are no such thing.
  fs::remove(sig);
  EXPECT_EQ(check_signature(file, sig, ours.public_hex()), signature_check::no_signature);
  write_sig("short");
  EXPECT_EQ(check_signature(file, sig, ours.public_hex()), signature_check::no_signature);
  write_sig(ours.signature(program));
  for (const std::string& key : std::vector<std::string>{"", "zz", ours.public_hex().substr(2)}) {
    EXPECT_EQ(check_signature(file, sig, key), signature_check::no_key) << key;
  }
  EXPECT_EQ(check_signature(dir.path() / "nincs", sig, ours.public_hex()),
            signature_check::unreadable);
  for (auto result : {signature_check::no_key, signature_check::no_signature,
                      signature_check::does_not_verify, signature_check::unreadable}) {
    EXPECT_NE(refusal_text(result).find("nem telepíthető"), std::string_view::npos);
  }
}

}  // namespace
}  // namespace balnex::maintenance::update
