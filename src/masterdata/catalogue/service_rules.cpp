/*
 * Works on plain values only, with no table or form behind it. The support-class check rests on
 * the padding of right_aligned_class, and amounts_of rests on netto, which takes its rate from
 * vat_number.
 */
#include "masterdata/catalogue/service_rules.h"

#include "routines/environment.h"
#include "routines/text_routines.h"

namespace balnex::masterdata {

bool consumer_price_ok(Decimal far) { return far > Decimal(0); }

bool tb_price_ok(Decimal tbar, Decimal far) { return tbar > Decimal(0) && tbar <= far; }

bool support_amount_ok(Decimal amount, Decimal far) {
  return amount >= Decimal(0) && amount <= far;
}

std::string right_aligned_class(std::string_view typed) {
  std::string s(trim_both(typed));
  if (s.size() < 3) s.insert(0, 3 - s.size(), ' ');
  return s;
}

bool support_class_known(std::string_view typed) {
  const std::string wanted = right_aligned_class(typed);
  for (const char* c : xtamsz)
    if (wanted == c) return true;
  return false;
}

int vat_number(std::string_view afa) {
  // As VAL() reads it: leading blanks, then the digits up to the first
  // other character.
  const std::string_view s = trim_both(afa);
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

Decimal netto(Decimal gross, std::string_view afa) {
  // At " 27" a gross of 1270 gives 1270 × 100 / 127 = 1000. A class without digits divides by 100
  // and returns the gross.
  return gross * Decimal(100) / Decimal(100 + vat_number(afa));
}

std::string jogki(const legal_flags& f) {
  std::string s;
  s += f.rhon ? "h" : " ";
  s += f.rkgy ? "k" : " ";
  // In UTF-8 "ü" takes two bytes, so byte positions after it shift by one when ruba is set.
  s += f.ruba ? "ü" : " ";
  s += f.r100 ? "e" : " ";
  s += f.r90 ? "a" : " ";
  return s;
}

service_amounts amounts_of(Decimal far, Decimal tbft, std::string_view afa) {
  service_amounts a;
  a.gross_price = far;
  a.gross_support = tbft;
  a.gross_copayment = far - tbft;
  a.net_price = netto(far, afa);
  // Each net amount comes from its own gross amount, so after rounding the two parts may not add
  // up exactly to net_price.
  a.net_copayment = netto(a.gross_copayment, afa);
  a.net_support = netto(tbft, afa);
  return a;
}

}  // namespace balnex::masterdata
