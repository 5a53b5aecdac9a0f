/*
 * Sorts each line's support into a VAT bucket and keeps that bucket's net, VAT and gross in step.
 * The period start picks the routine, the routine and the entry pick the bucket, and
 * add_to_totals() does the adding. An entry without a bucket changes nothing.
 */
#include "settlement/vat_totals.h"

#include <stdexcept>

#include "routines/text_routines.h"

namespace balnex::settlement {
namespace {

using B = vat_bucket_id;
__extension__ typedef __int128 wide;  // products of two 64-bit amounts

std::optional<B> normal_bucket(vat_routine routine, int rate) {
  switch (routine) {
    case vat_routine::summaz_120101:
      if (rate == 25) return B::s25;
      if (rate == 27) return B::s27;
      return std::nullopt;
    case vat_routine::summaz_090701:
      if (rate == 15) return B::s15;
      if (rate == 20) return B::s20;
      if (rate == 25) return B::s25;
      return std::nullopt;
    case vat_routine::summaz:
      if (rate == 15) return B::s15;
      if (rate == 20) return B::s20;
      return std::nullopt;
  }
  return std::nullopt;
}

// Corrections have buckets for more rates than normal entries do: under summaz_120101 a rate of 20
// goes to sk20 here, but has no normal bucket.
std::optional<B> correction_bucket(vat_routine routine, int rate) {
  switch (routine) {
    case vat_routine::summaz_120101:
      if (rate == 20) return B::sk20;
      if (rate == 25) return B::sk25;
      if (rate == 27) return B::sk27;
      return std::nullopt;
    case vat_routine::summaz_090701:
    case vat_routine::summaz:
      if (rate == 0) return B::sk0;
      if (rate == 12) return B::sk12;
      if (rate == 15) return B::sk15;
      if (rate == 20) return B::sk20;
      if (rate == 25 && routine == vat_routine::summaz_090701) return B::sk25;
      return std::nullopt;
  }
  return std::nullopt;
}

bool is_tam_bucket(B id) { return id == B::stam || id == B::sktam; }

}  // namespace

vat_routine vat_routine_for(Date datum1) {
  if (datum1 >= *Date::from_ymd(2012, 1, 1)) return vat_routine::summaz_120101;
  if (datum1 >= *Date::from_ymd(2009, 7, 1)) return vat_routine::summaz_090701;
  return vat_routine::summaz;
}

std::optional<vat_bucket_id> bucket_for(vat_routine routine, const vat_entry& entry) {
  // Tested before the rate, so a TAM entry has a bucket whatever its rate is.
  if (entry.tam) return entry.correction ? B::sktam : B::stam;
  return entry.correction ? correction_bucket(routine, entry.rate)
                          : normal_bucket(routine, entry.rate);
}

Decimal net_of(Decimal support, int rate) {
  // A rate of -100 would make the divisor zero, and a lower one would make it negative, which the
  // rounding test below cannot handle.
  if (rate <= -100) throw std::invalid_argument("net_of with a VAT rate of -100 or less");
  // In fillér units of the scale: units * 100 / ((100 + rate) * 10^4),
  // rounded once, halves away from zero, so no intermediate rounding.
  constexpr wide units_per_filler = Decimal::scale / 100;
  const wide num = static_cast<wide>(support.units()) * 100;
  const wide den = static_cast<wide>(100 + rate) * units_per_filler;
  wide q = num / den;
  const wide r = num % den;
  // Division truncates towards zero and the remainder has the sign of the amount, so its size is
  // compared and the step goes away from zero. At 27 %, 1.00 gives 10000 / 127 = 78, remainder 94;
  // 188 is at least 127, so the net is 0.79, and -1.00 gives -0.79.
  if (2 * (r < 0 ? -r : r) >= den) q += (num < 0) ? -1 : 1;
  return Decimal::from_units(static_cast<std::int64_t>(q * units_per_filler));
}

void add_to_totals(vat_totals& totals, vat_routine routine, const vat_entry& entry,
                   std::string_view afakor) {
  const std::optional<B> id = bucket_for(routine, entry);
  if (!id) return;
  vat_bucket& b = totals[*id];
  b.brutto += entry.support;
  if (is_tam_bucket(*id)) {
    b.netto += entry.support;
    return;  // VAT stays 0
  }
  b.netto += trim_both(afakor) == "00" ? net_of(entry.support, entry.rate) : entry.support;
  // Derived from the bucket's sums, so net and VAT always add up to gross. Two supports of 1.00 at
  // 27 % with "00" give gross 2.00, net 1.58 and VAT 0.42.
  b.afa = b.brutto - b.netto;
}

}  // namespace balnex::settlement
