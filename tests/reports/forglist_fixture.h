// forglist_fixture: prescriptions with their items, written into the
// statements' code folder as the prescription list's tests describe them.
// Header only: the rules' and the window's tests share it.
#pragma once

#include <string>
#include <vector>

#include "statement_fixture.h"

namespace balnex::reports::testing {

// The amounts are text and go through amount() on writing, so tests can give them as decimal
// strings. Tests fill this by position, so a new member belongs at the end.
struct item {
  std::string cikk, cikknev;
  int menny;
  const char* ertek;
  const char* terit;
  const char* tbtam;
  std::string afa = " 27";
};

// Also filled by position, from serial to items; the defaults let a test name just the leading
// members.
struct rx {
  int serial;
  Date datum;
  int jog = 1;
  std::string taj = "123456788", forghely = "3000", bno = "M1690", korr = "";
  std::vector<item> items{};
};

// Headers are written to forg first, then the items to forgtet in a second pass. The two are
// joined by the serial text alone, so both passes must format it with the same serial() call.
inline void add_prescriptions(statement_fixture& f, const std::vector<rx>& rows) {
  f.with_table("forg", [&](store::cursor& c) {
    for (const rx& p : rows) {
      c.append_blank();
      c.replace_text("sorszam", serial(p.serial));
      c.replace_date("datum", p.datum);
      (void)c.replace_number("jog", Decimal(p.jog));
      c.replace_text("taj", p.taj);
      c.replace_text("forghely", p.forghely);
      c.replace_text("bno", p.bno);
      c.replace_text("korr", p.korr);
    }
  });
  f.with_table("forgtet", [&](store::cursor& c) {
    for (const rx& p : rows)
      for (const item& i : p.items) {
        // One forgtet row per item; a prescription with no items leaves a header without lines.
        c.append_blank();
        c.replace_text("sorszam", serial(p.serial));
        c.replace_text("cikk", i.cikk);
        c.replace_text("cikknev", i.cikknev);
        (void)c.replace_number("menny", Decimal(i.menny));
        (void)c.replace_number("ertek", amount(i.ertek));
        (void)c.replace_number("terit", amount(i.terit));
        (void)c.replace_number("tbtam", amount(i.tbtam));
        c.replace_text("afa", i.afa);
      }
  });
}

}  // namespace balnex::reports::testing
