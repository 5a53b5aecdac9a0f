// klista: what the statement of earlier treatments (fkimutat) lists: the
// prescriptions recorded in a settlement period (lista) and, for each of
// them, the treatment occasions up to the closing date of an earlier
// period with their net fund support (klista), with the two totals.
//
// lista comes from forg through its datum tag and is put in serial order;
// the occasions are read through forgdat's sorcikk tag, so klista comes in
// order of serial and then service code (occasions of one service in the
// tag's order) and each prescription costs at most one seek. Records
// marked deleted take no part. Qt-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/statements/service_names.h"
#include "routines/date.h"
#include "routines/decimal.h"
#include "store/index/tagged_table.h"

namespace balnex::reports {

struct fkimutat_request {
  Date from, to;  // the settlement period: prescriptions by forg.datum, both ends included
  Date closing;   // closing date of the earlier period
};

// A prescription of the period.
struct lista_entry {
  std::string serial_bytes;  // forg.sorszam as stored, to match the occasions
  std::string sorszam;       // the same as text, blanks around removed
  std::string orvos;         // the prescription's identifier
  std::string korr;          // correction code; "" for an ordinary prescription
};

// One listed occasion.
struct klista_row {
  std::uint32_t prescription;  // its entry in lista
  std::uint32_t service;       // its number in the service names
  int ksor;                    // the occasion's number within its item
  Date kdat;                   // empty for an occasion not yet given
  Decimal terit;               // net fund support (net_support.h)
};

class klista {
 public:
  explicit klista(store::tagged_table& cikkek) : services_(cikkek) {}

  std::vector<lista_entry> lista;
  std::vector<klista_row> rows;
  Decimal total;              // of terit over every row
  Decimal correction_total;   // over the rows of prescriptions with a correction code

  const lista_entry& prescription_of(const klista_row& row) const { return lista[row.prescription]; }
  const service_entry& service_of(const klista_row& row) const { return services_[row.service]; }
  service_names& services() { return services_; }

 private:
  service_names services_;
};

// The prescriptions of forg (tag "datum") recorded from `from` to `to`,
// in serial order (prescriptions of one serial in the tag's order).
std::vector<lista_entry> select_period(store::tagged_table& forg, Date from, Date to);

// Fills k.rows and the totals from forgdat (tag "sorcikk") for the
// prescriptions in k.lista: every occasion dated on or before the closing
// date, and every occasion without a date. Throws std::runtime_error
// naming the record when a stored date or number cannot be read.
void list_occasions(klista& k, store::tagged_table& forgdat, Date closing);

}  // namespace balnex::reports
