// One prescription as the settlement reads it: its header, its items in
// stored order and, under each item, its dated occasions; beside them every
// dated occasion row of the prescription in stored order, for the checks.
//
// Plain values, filled by prescription_reader from forg, forgtet and
// forgdat (or by tests directly), so the line rules run without tables.
// Texts are UTF-8 as stored, trailing blanks removed.
#pragma once

#include <string>
#include <vector>

#include "routines/date.h"
#include "routines/decimal.h"

namespace balnex::settlement {

// A dated treatment occasion (a forgdat row with kdat set).
struct rx_occasion {
  Date kdat;
  Decimal far, tbar, tbft, kvaft;
  std::string tbsz;  // support class, e.g. "050", "FIX", "NT"
  std::string afa;   // VAT class: "TAM" or a rate such as "27"
};

// A prescribed service (a forgtet row).
struct rx_item {
  std::string cikk;
  Decimal menny;   // negative for a reversal
  Decimal fmenny;  // prescribed quantity; 0 when not recorded
  std::vector<rx_occasion> occasions;
};

// The forg fields the lines are built from.
struct rx_header {
  std::string sorszam;
  std::string orvos, pecset;
  Date fdat, bdat, szuldat;
  std::string taj, kgyszam, bno, antsz, naplo;
  int jog = 0;
  std::string korr;      // correction type; empty for a normal prescription
  std::string forghely;  // after the run's rewrite to "3..."
  std::string orszag, nyomtip;
  std::string szpecs, szjdat, swazon, vcikdat, hely;
  // Read by the checks only.
  Date datum;            // record date
  bool folytat = false;  // a continuation of an earlier cure
  bool jnodatv = false;  // the deadline rules are not applied
};

// A dated occasion row of the prescription, whichever item it belongs to
// (a row whose service is not among the items has none).
struct rx_dated_row {
  std::string cikk;
  Date kdat;
};

// An occasion row belongs to the first item of its service code: a
// prescription of older data or an import that lists a service twice
// would otherwise settle the same occasion under both items. The checks
// refuse such a prescription; the rule keeps the lines single anyway.
struct prescription {
  rx_header header;
  std::vector<rx_item> items;
  std::vector<rx_dated_row> dated_rows;  // stored order
};

}  // namespace balnex::settlement
