// The period's VAT totals: net, VAT and gross support by VAT bucket.
//
// The settlement run starts with zero totals and adds every settlement
// line except a withdrawal through add_to_totals(), which picks one of the
// three historical routines by the period start. Amounts are exact
// decimals; each line's net is rounded to fillér (2 decimals, halves away
// from zero) before it is added, so a bucket's net is the sum of rounded
// line nets. The summary report reads the buckets.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "routines/date.h"
#include "routines/decimal.h"

namespace balnex::settlement {

enum class vat_bucket_id {
  s15,
  s20,
  s25,
  s27,
  stam,  // normal prescriptions
  sk0,
  sk12,
  sk15,
  sk20,
  sk25,
  sk27,
  sktam,  // prescriptions with a correction type
};
inline constexpr std::size_t vat_bucket_count = 12;

struct vat_bucket {
  Decimal netto, afa, brutto;
  friend bool operator==(const vat_bucket&, const vat_bucket&) = default;
};

struct vat_totals {
  std::array<vat_bucket, vat_bucket_count> buckets{};
  vat_bucket& operator[](vat_bucket_id id) { return buckets[static_cast<std::size_t>(id)]; }
  const vat_bucket& operator[](vat_bucket_id id) const {
    return buckets[static_cast<std::size_t>(id)];
  }
};

// What a line contributes: the rate read from its AFA field, whether the
// occasion's own class is "TAM", whether the prescription has a correction
// type, and its signed support (TBFT).
struct vat_entry {
  int rate = 0;
  bool tam = false;
  bool correction = false;
  Decimal support;
};

enum class vat_routine { summaz, summaz_090701, summaz_120101 };

// summaz_120101 from 2012.01.01, summaz_090701 from 2009.07.01, summaz before.
vat_routine vat_routine_for(Date datum1);

// The bucket of an entry under a routine; nullopt when the routine has no
// bucket for its rate (the line is then not summed).
std::optional<vat_bucket_id> bucket_for(vat_routine routine, const vat_entry& entry);

// support × 100 / (100 + rate), rounded to 2 decimals, halves away from zero.
Decimal net_of(Decimal support, int rate);

// Adds the entry to its bucket. `afakor` is the company's VAT status: "00"
// within VAT (net computed from the rate), anything else exempt (net equals
// gross). TAM buckets take net = gross with 0 VAT.
void add_to_totals(vat_totals& totals, vat_routine routine, const vat_entry& entry,
                   std::string_view afakor);

// The three routines by name, as the settlement run knows them.
inline void summaz(vat_totals& t, const vat_entry& e, std::string_view afakor) {
  add_to_totals(t, vat_routine::summaz, e, afakor);
}
inline void summaz_090701(vat_totals& t, const vat_entry& e, std::string_view afakor) {
  add_to_totals(t, vat_routine::summaz_090701, e, afakor);
}
inline void summaz_120101(vat_totals& t, const vat_entry& e, std::string_view afakor) {
  add_to_totals(t, vat_routine::summaz_120101, e, afakor);
}

}  // namespace balnex::settlement
