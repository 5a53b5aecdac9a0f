// The company forms' rules without windows: the classification, the
// first-use checks, the write-back of the working copy, the sealed
// password and the services kept for a classification.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "company_fixture.h"
#include "masterdata/company/company_checks.h"
#include "masterdata/company/company_record.h"
#include "masterdata/company/e_report_password.h"
#include "masterdata/company/service_classification.h"
#include "platform/secret_store.h"
#include "routines/scripted_message_box.h"
#include "routines/text_routines.h"

namespace balnex::masterdata::testing {
namespace {

// Calls the rules behind the company forms directly, with tables of cases for the plain checks and
// a temporary folder for those that touch tables or the key file. A scripted message box gives the
// queued answers and records what was asked, so no window is needed. In the table tests one
// with_table call makes the change and a later one reads the result, which shows what was really
// stored. The password tests depend on the state of the key file on disk, so their steps cannot be
// reordered freely.
TEST(company_checks, classification_letters) {
  struct row {
    const char* besor;
    bool allowed;
    // Empty when the letter selects no class, which is so for allowed blanks as well as for
    // refused letters.
    std::optional<char> digit;
  };
  // Blank is allowed but has no digit. Small o is refused, so the caller has to raise the case
  // first; the digit 1 is refused too, since only letters are classes here.
  for (const row& r : {row{"", true, std::nullopt}, row{" ", true, std::nullopt},
                       row{"O", true, '1'}, row{"K", true, '2'}, row{"H", true, '3'},
                       row{"X", false, std::nullopt}, row{"1", false, std::nullopt},
                       row{"o", false, std::nullopt}}) {
    EXPECT_EQ(besor_allowed(r.besor), r.allowed) << r.besor;
    EXPECT_EQ(class_digit(r.besor), r.digit) << r.besor;
  }
}

TEST(company_checks, first_settings_faults_in_order) {
  using box = settings_fault::box;
  struct row {
    Date tbzar;
    int tbsorsz;
    std::vector<box> faults;
  };
  // The limits are tried from both sides: 29 September 2004 is a fault and 30 September is not,
  // serial 0 is a fault and 1 is not. The first case breaks both rules and fixes the order, date
  // before serial.
  for (const row& r : {row{Date{}, 0, {box::tbzar, box::tbsorsz}},
                       row{ymd(2004, 9, 29), 5, {box::tbzar}},
                       row{ymd(2004, 9, 30), 0, {box::tbsorsz}},
                       row{ymd(2004, 9, 30), 1, {}}, row{ymd(2024, 9, 30), 17, {}}}) {
    std::vector<box> got;
    for (const auto& f : first_settings_faults(r.tbzar, Decimal(r.tbsorsz))) got.push_back(f.where);
    EXPECT_EQ(got, r.faults) << r.tbzar.to_text() << " " << r.tbsorsz;
  }
  scripted_message_box mb;
  // False tells the caller that faults were reported, so the form must stay open.
  EXPECT_FALSE(report_first_settings_faults(mb, first_settings_faults(Date{}, Decimal(0))));
  EXPECT_EQ(mb.texts(), (std::vector<std::string>{"Hibás utolsó TB elszámolás időszak!",
                                                  "Hibás utolsó TB sorszám!"}));
  EXPECT_EQ(mb.messages()[0].icon, mb_icon::stop);
}

TEST(company_checks, confirmation_is_a_warning_with_no_preselected) {
  // The answers are used up in order: No for the date question, Yes for the number question.
  scripted_message_box mb{mb_answer::no, mb_answer::yes};
  EXPECT_FALSE(confirm_change(mb, date_change_question));
  EXPECT_TRUE(confirm_change(mb, number_change_question));
  const message& m = mb.messages()[0];
  EXPECT_EQ(m.text, "Valóban módosítja ezt a dátumot?");
  EXPECT_EQ(m.title, "FIGYELEM!");
  EXPECT_EQ(m.icon, mb_icon::exclamation);
  EXPECT_EQ(m.buttons, mb_buttons::yes_no);
  EXPECT_EQ(m.default_button, 2);
}

class company_table : public ::testing::Test {
 protected:
  void SetUp() override { f.add_company(); }
  code_folder_fixture f;
};

TEST_F(company_table, write_back_changes_the_listed_fields_only) {
  company_data d;
  f.with_table("ceg", [&](store::cursor& c) {
    // A failed ASSERT leaves only the lambda, not the test, so the lines after the call would
    // still run.
    ASSERT_TRUE(go_to_company(c));
    d = read_company(c);
  });
  EXPECT_EQ(d.gyfnev, "Gyógyfürdő Kft.");
  EXPECT_EQ(d.tbkod, "123456");
  EXPECT_EQ(d.tbsorsz, Decimal(17));
  const std::vector<std::string> before = f.raw_rows("ceg");

  d.gyfnev = "Más név";  // read-only on the form: never written
  d.tbkod = "999999";
  d.tulnev = "Kovács Ödön";
  d.irsz = "8380";
  d.varos = "Hévíz";
  d.utca = "Fő út 1.";
  d.afakor = "01";
  d.tbdb = "4";
  d.tbsorsz = Decimal(18);
  d.tbzar = ymd(2024, 10, 15);
  d.ejelnev = "123456USER";
  d.besor = "K";
  f.with_table("ceg", [&](store::cursor& c) {
    ASSERT_TRUE(go_to_company(c));
    // The password is passed on its own, already in its stored form; the write-back neither seals
    // nor checks it, so this made-up text comes back unchanged.
    write_company_back(c, d, "$S1$sealed");
  });
  company_data after;
  std::string ojotnev, ojotpass, raw_name, raw_code;
  f.with_table("ceg", [&](store::cursor& c) {
    ASSERT_TRUE(go_to_company(c));
    after = read_company(c);
    // These two were filled by add_company and are not among the fields written back, so they must
    // keep their values.
    ojotnev = c.text("ojotnev");
    ojotpass = c.text("ojotpass");
  });
  EXPECT_EQ(after.gyfnev, "Gyógyfürdő Kft.");
  EXPECT_EQ(after.tbkod, "123456");
  EXPECT_EQ(ojotnev, "MASIK");
  EXPECT_EQ(ojotpass, "masikjelszo");
  EXPECT_EQ(after.tulnev, "Kovács Ödön");
  EXPECT_EQ(after.irsz, "8380");
  EXPECT_EQ(after.utca, "Fő út 1.");
  EXPECT_EQ(after.afakor, "01");
  EXPECT_EQ(after.tbdb, "4");
  EXPECT_EQ(after.tbsorsz, Decimal(18));
  EXPECT_EQ(after.tbzar, ymd(2024, 10, 15));
  EXPECT_EQ(after.ejelnev, "123456USER");
  EXPECT_EQ(after.ejelpass_stored, "$S1$sealed");
  EXPECT_EQ(after.besor, "K");
  // The same number of raw records means that the row was changed in place and none was appended.
  EXPECT_EQ(f.raw_rows("ceg").size(), before.size());
}

TEST_F(company_table, a_password_too_long_for_an_old_field_is_refused_not_cut) {
  f.with_table("ceg", [&](store::cursor& c) {
    ASSERT_TRUE(go_to_company(c));
    // The field holds 120 characters, so 121 is the shortest text that must be refused. A sealed
    // password cut to fit could never be opened again.
    EXPECT_THROW(write_company_back(c, read_company(c), std::string(121, 'x')), std::length_error);
  });
  f.with_table("ceg", [&](store::cursor& c) {
    ASSERT_TRUE(go_to_company(c));
    EXPECT_EQ(c.text("tulnev"), "");
  });
}

TEST(e_report_password, sealed_on_save_and_never_kept_plain) {
  temp_folder tmp;
  const fs::path key = tmp.path() / "balnex.key";
  // Building this object makes no key file, unlike building a secret_store; the file appears with
  // the first password that has to be sealed.
  const e_report_password p(key);

  // Nothing to seal: the key file is not even made.
  EXPECT_EQ(p.to_store("", ""), "");
  EXPECT_FALSE(fs::exists(key));

  // The blanks around the typed text are dropped before sealing, as the opened value below shows.
  const std::string typed = p.to_store("", "  Jelszó20Karakter  ");
  EXPECT_TRUE(platform::secret_store::is_sealed(typed));
  struct stat st {};
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  // The mask leaves the permission bits only: read and write for the owner, nothing for anyone
  // else.
  EXPECT_EQ(st.st_mode & 0777, 0600);
  const platform::secret_store secrets(key);
  EXPECT_EQ(secrets.open(typed), "Jelszó20Karakter");

  // Left empty: the sealed one stays as it is; a new one replaces it.
  EXPECT_EQ(p.to_store(typed + "   ", ""), typed);
  // A typed password takes the place of the stored one without the old one being asked for.
  const std::string replaced = p.to_store(typed, "masik");
  EXPECT_EQ(secrets.open(replaced), "masik");

  // A plain password of older data is taken over and sealed.
  const std::string legacy = p.to_store("regijelszo   ", "");
  EXPECT_TRUE(platform::secret_store::is_sealed(legacy));
  EXPECT_EQ(secrets.open(legacy), "regijelszo");

  // The longest password (20 accented letters) fits the field.
  std::string accented;
  // The letter takes two bytes in UTF-8, so 20 of them are 40 bytes to seal, the worst case for
  // the length of the sealed text.
  for (int i = 0; i < 20; ++i) accented += "ő";
  const std::string longest = p.to_store("", accented);
  EXPECT_LE(longest.size(), 120u);
  // Ties the limit above to the table definition: if the field gets another width, this fails and
  // the number has to be looked at again.
  EXPECT_EQ(store::table_definition("ceg").field("ejelpass")->width, 120);
}

// A sealed password whose key is gone is told apart from one that opens;
// the hand-over refuses it with the message instead of making a new key.
TEST(e_report_password, a_password_sealed_under_a_lost_or_other_key_is_refused) {
  temp_folder tmp;
  const fs::path key = tmp.path() / "balnex.key";
  const e_report_password p(key);
  // Creates the key file too, which the loop below saves, removes and restores.
  const std::string sealed = p.to_store("", "titok");
  // The hand-over can happen away from the company form, so its message also names the window
  // where the password is typed; the form's own message has a shorter ending.
  const std::string ask_again =
      "\nAdja meg újra a jelszót a Cég adatai ablakban (Rendszerjellemzők, elszámoló szervezet "
      "adatai)!";
  const std::string lost =
      "Az e-jelentés tárolt jelszava nem nyitható meg, mert elveszett a "
      "kulcsfájl:\n" +
      key.string() + ask_again;
  const std::string other =
      "Az e-jelentés tárolt jelszava nem nyitható meg ezzel a kulcsfájllal "
      "(a kulcsfájlt kicserélték, vagy a tárolt jelszó sérült):\n" +
      key.string() + ask_again;
  enum class key_file { kept, removed, replaced };
  struct row {
    std::string stored;
    key_file key;
    stored_password state;
    std::optional<std::string> plain;  // nullopt: refused with `refusal`
    std::string refusal;
  };
  // The first two cases have no key file and still succeed, because nothing stored or a plain
  // password needs none. Only the outer blanks of the plain one are dropped; the one between the
  // words stays. The same sealed text then gives three results depending on the key file.
  for (const row& r : {
           row{"", key_file::removed, stored_password::none, "", ""},
           row{" regi jelszo  ", key_file::removed, stored_password::plain, "regi jelszo", ""},
           row{sealed + "  ", key_file::kept, stored_password::sealed, "titok", ""},
           row{sealed, key_file::removed, stored_password::key_lost, std::nullopt, lost},
           row{sealed, key_file::replaced, stored_password::not_opening, std::nullopt, other},
       }) {
    // copy_file throws when its target exists, so the copy from the round before has to go first.
    std::filesystem::remove(tmp.path() / "saved.key");
    std::filesystem::copy_file(key, tmp.path() / "saved.key");
    if (r.key != key_file::kept) std::filesystem::remove(key);
    if (r.key == key_file::replaced) {
      // Constructing the store writes a new key to the empty place; the object itself is not used.
      const platform::secret_store fresh(key);
    }

    EXPECT_EQ(p.examine(r.stored), r.state) << r.stored;
    const revealed_password given = p.for_hand_over(r.stored);
    EXPECT_EQ(given.plain, r.plain) << r.stored;
    EXPECT_EQ(given.refusal.text, r.refusal) << r.stored;
    if (!r.plain) {
      EXPECT_EQ(given.refusal.icon, mb_icon::stop);
    }
    // Neither examining nor handing over may create a key, or a lost key would turn into a wrong
    // one on the next try.
    EXPECT_EQ(std::filesystem::exists(key), r.key != key_file::removed);  // no key made
    // Nothing typed: the stored value is kept as it is.
    if (r.state != stored_password::plain) {
      // Plain text is left out because storing it again would seal it. The trailing blanks come
      // from the field width and are not part of the value.
      EXPECT_EQ(p.to_store(r.stored, ""), trim_right(r.stored));
    }

    // Puts the first key back for the next round, since the sealed text opens only with that one.
    // The removal comes first because copy_file does not overwrite by default.
    std::filesystem::remove(key);
    std::filesystem::copy_file(tmp.path() / "saved.key", key);
  }
  // A key file others may read: refused, in words the user reads.
  std::filesystem::permissions(key, std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  // The key is the right one here, so it is the permissions alone that cause the refusal.
  const revealed_password refused = p.for_hand_over(sealed);
  EXPECT_EQ(refused.plain, std::nullopt);
  EXPECT_TRUE(refused.refusal.text.starts_with("A kulcsfájlt mások is olvashatják"))
      << refused.refusal.text;
  // The hand-over turns this error into a message, but examine lets it out, so a direct caller has
  // to catch it.
  EXPECT_THROW((void)p.examine(sealed), platform::secret_key_error);
}

TEST(service_classification, keeps_the_class_and_brings_back_its_deleted_services) {
  code_folder_fixture f;
  f.add_services({{"111111110", false},
                  {"222222220", false},
                  {"333333330", false},
                  {"444444220", true},  // deleted by hand, district: comes back
                  {"555555130", true},  // deleted, national: stays deleted
                  {"12345", false}});   // no seventh character
  classification_result r;
  // The digit is compared with the seventh character of each code: 222222220 and 444444220 match,
  // the others do not.
  f.with_table("cikkek", [&](store::cursor& c) { r = keep_services_of_class(c, '2'); });
  EXPECT_EQ(r.recalled, 1);
  // The three are 111111110, 333333330 and 12345; a code too short to have a seventh character
  // counts as outside the class.
  EXPECT_EQ(r.deleted, 3);  // 555555130 was deleted already
  std::vector<std::string> visible;
  f.with_table("cikkek", [&](store::cursor& c) {
    for (bool on = c.go_top(); on; on = c.skip()) visible.push_back(c.text("cikk"));
  });
  EXPECT_EQ(visible, (std::vector<std::string>{"222222220", "444444220"}));
}

}  // namespace
}  // namespace balnex::masterdata::testing
