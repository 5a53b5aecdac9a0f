// sample_catalogue: the invented contents of the template's shared
// catalogues: a small sample fund catalogue (oep), the correction types,
// the kinds of foreign entitlement documents, and a sample diagnosis list.
//
// The fund catalogue here is SAMPLE DATA, made up for tests and the demo
// installation: it is not the fund's catalogue, and every full name ends in
// "(minta)". Its entries follow the rules of real service codes and prices
// so that each rule of the pricing has an entry to work on: all three levels
// (seventh character 1, 2, 3), codes allowing 52 treatments (last character
// 0), group treatments (last three 310), fund prices below and equal to the
// consumer price, support from nothing to the whole price, every support
// class and VAT class, mixed legal-title permissions, and two validity dates.
#pragma once

#include <span>
#include <string>
#include <utility>

#include "routines/date.h"
#include "routines/decimal.h"

namespace balnex::maintenance {

struct oep_entry {
  std::string cikk, cikknev, teljnev, kisz;
  Decimal far, tbar;
  std::string tbsz;
  Decimal tbft;
  bool rkgy = false, rhon = false, ruba = false, r100 = false;
  Decimal r100ft;
  bool r90 = false;
  Decimal r90ft;
  std::string afa;
  Date erv;
};

// The sample fund catalogue, in code order.
std::span<const oep_entry> sample_oep();

// The two validity dates of the sample catalogue's entries, earlier first.
Date sample_oep_first_erv();
Date sample_oep_second_erv();

// Correction types (kod, szoveg): those of xkorrtip and "44", the withdrawal.
std::span<const std::pair<std::string, std::string>> correction_types();

// Kinds of entitlement document of patients insured abroad (kod, tipus).
std::span<const std::pair<std::string, std::string>> document_kinds();

// A few dozen diagnosis codes of the joint and spine diseases a bath
// treats, as the prescription form stores them (five characters at most).
std::span<const std::string> sample_bno_codes();

}  // namespace balnex::maintenance
