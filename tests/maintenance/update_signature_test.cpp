#include "maintenance/update/update_signature.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <fstream>
#include <vector>

#include "support/temp_folder.h"
#include "update_test_support.h"

namespace balnex::maintenance::update {
namespace {

namespace fs = std::filesystem;

using maker = testing::maker_key;

TEST(UpdateSignature, OnlyTheMakersSignatureOfThisVeryFileLetsItIn) {
  const maker ours, stranger;
  balnex::testing::temp_folder dir;
  const std::string program = "#!/bin/sh\necho uj\n";
  const fs::path file = dir.file("balnex_24_uj", program);
  const fs::path sig = dir.path() / "balnex_24_uj.sig";
  auto write_sig = [&](const std::string& bytes) { dir.file("balnex_24_uj.sig", bytes); };

  write_sig(ours.sign(program));
  EXPECT_EQ(check_signature(file, sig, ours.public_hex()), signature_check::valid);
  EXPECT_EQ(check_signature(file, sig, stranger.public_hex()), signature_check::does_not_verify);

  // As hexadecimal text, as a maker may publish it.
  std::string hex(2 * crypto_sign_BYTES + 1, '\0');
  const std::string raw = ours.sign(program);
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()),
                 raw.size());
  write_sig(hex.c_str() + std::string("\n"));
  EXPECT_EQ(check_signature(file, sig, ours.public_hex()), signature_check::valid);

  // Tampered: one byte of the program changed after signing.
  write_sig(ours.sign(program));
  std::string tampered = program;
  tampered[12] ^= 1;
  dir.file("balnex_24_uj", tampered);
  EXPECT_EQ(check_signature(file, sig, ours.public_hex()), signature_check::does_not_verify);

  // Unsigned, and signatures or keys that are no such thing.
  fs::remove(sig);
  EXPECT_EQ(check_signature(file, sig, ours.public_hex()), signature_check::no_signature);
  write_sig("short");
  EXPECT_EQ(check_signature(file, sig, ours.public_hex()), signature_check::no_signature);
  write_sig(ours.sign(program));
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
