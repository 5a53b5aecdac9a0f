// service_rules: the checks of a service's boxes and the amounts derived
// from a service's prices, as the services form, its lookup and the fund
// catalogue's lookup use them.
//
// Amounts are gross forints. A net amount is gross × 100 / (100 + the
// number in the VAT class); "TAM" (and any class without a number) counts
// as 0, so its net equals its gross. Qt-free.
#pragma once

#include <string>
#include <string_view>

#include "routines/decimal.h"

namespace balnex::masterdata {

// "Fogyasztói ár": more than 0.
[[nodiscard]] bool consumer_price_ok(Decimal far);
// "TB ár": more than 0 and not above the consumer price of the same set.
[[nodiscard]] bool tb_price_ok(Decimal tbar, Decimal far);
// Support amounts (tbft, r100ft, r90ft): 0 to the consumer price.
[[nodiscard]] bool support_amount_ok(Decimal amount, Decimal far);

// The support class trimmed and right-aligned to three characters ("50"
// gives " 50"); longer texts come back trimmed, unpadded.
std::string right_aligned_class(std::string_view typed);
// Whether the class, right-aligned, is one of xtamsz ("  0", " 50", ...,
// "MFX"). Letter case counts: the box forces capitals.
[[nodiscard]] bool support_class_known(std::string_view typed);
inline constexpr std::string_view unknown_support_class_text = "Nem létező támogatás!";

// The number of a VAT class: " 27" is 27, "  5" is 5, "TAM" and "" are 0.
int vat_number(std::string_view afa);
// netto: the net of a gross amount at the VAT class, exact to the
// decimal's scale (screens round it to two places).
Decimal netto(Decimal gross, std::string_view afa);

// The legal-title flags of a service or a fund catalogue entry.
struct legal_flags {
  bool rhon = false;  // Honvédelem
  bool rkgy = false;  // Közgyógy
  bool ruba = false;  // Üzemi baleset
  bool r100 = false;  // EÜ 100%
  bool r90 = false;   // EÜ 90%
};
// jogki: five characters, "h", "k", "ü", "e", "a" where the flag is set
// and a blank where it is not ("hk e " for Honvédelem, Közgyógy, EÜ 100%).
std::string jogki(const legal_flags& flags);

// What the lookups show beside the list for the current row.
struct service_amounts {
  Decimal gross_price;      // far
  Decimal gross_copayment;  // far − tbft: what the patient pays
  Decimal gross_support;    // tbft
  Decimal net_price;
  Decimal net_copayment;
  Decimal net_support;
};
service_amounts amounts_of(Decimal far, Decimal tbft, std::string_view afa);

}  // namespace balnex::masterdata
