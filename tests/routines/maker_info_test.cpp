/*
 * Checks that the maker's contact data survives being written to a settings file and read back,
 * and that a hand-typed file is read too. The text is built from a record, stored in a temporary
 * folder and parsed again.
 */
#include "routines/maker_info.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace balnex {
namespace {

TEST(maker_info, the_file_written_reads_back_and_bare_line_feeds_end_a_value) {
  testing::temp_folder dir;
  const maker_info written{.name = "Kovács és Társa Bt.",
                           .address = "4200 Hajdúszoboszló, Fürdő tér 1.",
                           .phone = "+36 52 555 010",
                           .fax = "",
                           .email = "ugyfel@pelda.example",
                           .support_phone = "+36 52 555 011"};
  const maker_info read = read_maker_info(dir.file("nevjegy.ini", maker_file_text(written)));
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.address, written.address);
  EXPECT_EQ(read.phone, written.phone);
  // A field written empty reads back as empty.
  EXPECT_EQ(read.fax, "");
  EXPECT_EQ(read.email, written.email);
  EXPECT_EQ(read.support_phone, written.support_phone);

  // Written by hand on another system: bare line feeds, blanks around.
  const maker_info typed = read_maker_info(dir.file("kezi.ini", "nev= Minta Kft. \nfax=1234\n"));
  // Here the line feed ends the value and the blanks on both sides are trimmed.
  EXPECT_EQ(typed.name, "Minta Kft.");
  EXPECT_EQ(typed.fax, "1234");
  // With a fax number as the one contact given, the record still counts as having contacts.
  EXPECT_FALSE(typed.no_contacts());
  EXPECT_EQ(typed.phone, "");
}

}  // namespace
}  // namespace balnex
