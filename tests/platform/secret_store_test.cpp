/*
 * Seals and opens passwords with stores whose key lives in a file, then checks how that file is
 * made, refused and shared. Constructing a store creates a missing key file, while existing only
 * takes one that is there. open gives nothing for text that was altered, cut or sealed under
 * another key; reveal also accepts older plain text. Sealed values therefore depend on the key
 * file staying the same, and most tests build a fresh one in a temporary folder.
 */
#include "platform/secret_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <thread>
#include <vector>

#include "temp_folder.h"

namespace balnex::platform {
namespace {

namespace fs = std::filesystem;

fs::perms mode_of(const fs::path& file) { return fs::status(file).permissions() & fs::perms::mask; }

TEST(SecretStore, SealedValuesOpenAgainUnderTheSameKeyFile) {
  testing::temp_folder folder;
  const fs::path key = folder.path() / "balnex.key";
  // The samples include an empty value, letters of two bytes, the seal's own prefix in the middle
  // of a text, and a value longer than any usual password field.
  const std::vector<std::string> plains = {"",
                                           "titok",
                                           "Jelszo.2024!#20chars",
                                           "árvíztűrő tükörfúrógép",
                                           "ŐŰ őű Áá \"'\\ $S1$",
                                           std::string(300, 'x')};
  std::vector<std::string> sealed;
  {
    secret_store store(key);
    for (const auto& plain : plains) {
      const std::string text = store.seal(plain);
      EXPECT_TRUE(secret_store::is_sealed(text)) << text;
      EXPECT_TRUE(text.starts_with("$S1$"));
      EXPECT_EQ(text.size(), secret_store::sealed_length(plain.size()));
      // Sealed text is printable ASCII without spaces, so spaces at its end can be dropped as
      // padding without losing data.
      for (const char c : text) EXPECT_TRUE(c >= 0x21 && c <= 0x7e) << text;
      EXPECT_NE(text, store.seal(plain)) << "a fresh nonce each time";
      EXPECT_EQ(store.open(text), plain);
      EXPECT_EQ(store.open(text + "     "), plain) << "field padding is ignored";
      sealed.push_back(text);
    }
  }
  // The first store is gone by now, so this one can get the key only from the file.
  secret_store later(key);  // the key survives in its file
  for (std::size_t i = 0; i < plains.size(); ++i) EXPECT_EQ(later.open(sealed[i]), plains[i]);
}

TEST(SecretStore, TheSealedLengthOfATwentyCharacterPassword) {
  // Both figures agree with 4 characters of prefix plus 4 for every started group of 3 bytes,
  // counting 40 bytes beyond the plain text: 20 + 40 = 60 bytes give 80 + 4 = 84, and 40 + 40 = 80
  // bytes give 108 + 4 = 112. The length goes by bytes, so accented letters need a wider field.
  EXPECT_EQ(secret_store::sealed_length(20), 84u);   // 20 ASCII letters
  EXPECT_EQ(secret_store::sealed_length(40), 112u);  // 20 two-byte letters
}

TEST(SecretStore, AnAlteredOrShortenedValueDoesNotOpen) {
  testing::temp_folder folder;
  secret_store store(folder.path() / "balnex.key");
  const std::string sealed = store.seal("Hévíz-2024");
  ASSERT_EQ(store.open(sealed), "Hévíz-2024");
  // Every position is changed in turn, prefix included. An A becomes B and anything else becomes
  // A, so the altered text surely differs.
  for (std::size_t i = 0; i < sealed.size(); ++i) {
    std::string altered = sealed;
    altered[i] = altered[i] == 'A' ? 'B' : 'A';
    EXPECT_EQ(store.open(altered), std::nullopt) << "character " << i;
  }
  // Covers each proper prefix of the value, from the empty text to one character short.
  for (std::size_t length = 0; length < sealed.size(); ++length) {
    EXPECT_EQ(store.open(sealed.substr(0, length)), std::nullopt) << "length " << length;
  }
  // Spaces at the end are ignored, but other characters added there spoil the value.
  EXPECT_EQ(store.open(sealed + "AAAA"), std::nullopt);
}

TEST(SecretStore, AValueSealedUnderAnotherKeyDoesNotOpen) {
  testing::temp_folder folder;
  secret_store here(folder.folder("a") / "balnex.key");
  secret_store there(folder.folder("b") / "balnex.key");
  const std::string sealed = there.seal("jelszó");
  // is_sealed is static and knows no key, so it judges the form alone; whether the value opens is
  // a separate question.
  EXPECT_TRUE(secret_store::is_sealed(sealed));
  EXPECT_EQ(here.open(sealed), std::nullopt);
  // reveal must not fall back to returning the sealed text as though it were an old plain
  // password.
  EXPECT_EQ(here.reveal(sealed), std::nullopt);
}

TEST(SecretStore, PlainValuesAreNotTakenForSealedOnes) {
  testing::temp_folder folder;
  secret_store store(folder.path() / "balnex.key");
  // Near misses: the prefix alone, the prefix with a body that is no sealed value, a real value
  // without its first character, and one cut to 30 characters.
  const std::vector<std::string> plains = {"",
                                           "titok",
                                           "$S1$",
                                           "$S1$titok",
                                           "$S1$QUJD",
                                           "S1$" + store.seal("x").substr(4),
                                           store.seal("x").substr(0, 30)};
  for (const auto& plain : plains) {
    EXPECT_FALSE(secret_store::is_sealed(plain)) << plain;
    EXPECT_EQ(store.open(plain), std::nullopt) << plain;
  }
  // Older data keep the password in plain text; reveal takes it over.
  EXPECT_EQ(store.reveal("régi jelszó   "), "régi jelszó");
  EXPECT_EQ(store.reveal(store.seal("új jelszó")), "új jelszó");
}

TEST(SecretKeyFile, IsMadeOnFirstUseForItsOwnerOnly) {
  testing::temp_folder folder;
  const fs::path key = folder.path() / "balnex.key";
  // The umask belongs to the whole process, so it is put back right after the store is built.
  const mode_t before = ::umask(0);  // even a permissive umask must not open the file
  { secret_store store(key); }
  ::umask(before);
  ASSERT_TRUE(fs::is_regular_file(key));
  EXPECT_EQ(mode_of(key), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::file_size(key), secret_key_size);
  // Only the key file is left: its temporary name is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(SecretKeyFile, AKeyFileOpenToOthersOrOfTheWrongSizeIsRefused) {
  testing::temp_folder folder;
  const fs::path key = folder.path() / "balnex.key";
  { secret_store store(key); }
  // Each of these bits alone is enough for a refusal. The message has to name the file and the
  // command that mends it, since the user must act on it.
  for (const auto mode : {fs::perms::others_read, fs::perms::group_read, fs::perms::group_write,
                          fs::perms::others_write}) {
    fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write | mode);
    try {
      secret_store store(key);
      ADD_FAILURE() << "an open key file was used";
    } catch (const secret_key_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(key.string()), std::string::npos) << message;
      EXPECT_NE(message.find("chmod 600"), std::string::npos) << message;
    }
  }
  // With the mode restored the same file is accepted again.
  fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_NO_THROW(secret_store{key});

  // The mode is correct here, so the ten-byte size is the only reason for refusal.
  const fs::path short_key = folder.file("short.key", "0123456789");
  fs::permissions(short_key, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_THROW(secret_store{short_key}, secret_key_error);
  EXPECT_THROW(secret_store{folder.folder("folder.key")}, secret_key_error);
  // A missing parent folder is an error; it is not created for the key.
  EXPECT_THROW(secret_store{folder.path() / "missing" / "balnex.key"}, secret_key_error);
}

// A lost key file is found out, not met by a new key.
TEST(SecretKeyFile, TakingAnExistingKeyNeverMakesOne) {
  testing::temp_folder folder;
  const fs::path key = folder.path() / "balnex.key";
  // A missing file gives a null pointer, whereas a file that is there but open to others throws,
  // as at the end of this test.
  EXPECT_EQ(secret_store::existing(key), nullptr);
  EXPECT_FALSE(fs::exists(key));
  // The temporary store makes the key file and is destroyed with this statement.
  const std::string sealed = secret_store(key).seal("titok");
  const auto store = secret_store::existing(key);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->opens(sealed));
  EXPECT_FALSE(store->opens(sealed.substr(0, sealed.size() - 4)));
  EXPECT_FALSE(store->opens("titok"));
  fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_THROW((void)secret_store::existing(key), secret_key_error);
}

TEST(SecretKeyFile, ProgramsStartingTogetherAgreeOnOneKey) {
  testing::temp_folder folder;
  const fs::path key = folder.path() / "balnex.key";
  // The vector has its full size before the threads start, so every thread fills its own element
  // and no reference is invalidated by growth.
  std::vector<std::unique_ptr<secret_store>> stores(8);
  std::vector<std::thread> threads;
  for (auto& store : stores) {
    threads.emplace_back([&store, &key] { store = std::make_unique<secret_store>(key); });
  }
  for (auto& thread : threads) thread.join();
  // One store seals and all eight must open. A store that kept a key which another one then
  // replaced would fail here.
  const std::string sealed = stores.front()->seal("közös");
  for (const auto& store : stores) EXPECT_EQ(store->open(sealed), "közös");
}

}  // namespace
}  // namespace balnex::platform
