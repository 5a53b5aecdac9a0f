// pricing: tbszamol, the amounts of one treatment occasion from the
// services catalogue under the prescription's legal title. The occasions
// window prices every occasion it dates, and a change of the legal title
// prices every dated occasion again (title_repricing.h); the settlement
// and the reports only read what is stored here.
//
//  1. The price set: the old one (fields r...) for a treatment date before
//     2012.07.01, an empty date included; the current one from that day.
//     P consumer price, T fund price, S support, S90 EÜ 90% support, V VAT
//     class, K support class.
//  2. far = P, tbar = T, tbft = etbft = S, kvaft = 0, afa = V, tbsz = K,
//     jog = the prescription's title.
//  3. The title: 1 keeps S. With the service permitted: 2 gives P with the
//     extra support P − S; 3 gives P with P − S for a redemption date
//     before 2006.07.01 (or empty), T with T − S from that day; 4 and 5
//     give the lesser of P and T; 6 gives S90. A service not permitted
//     under titles 2 to 6 gets no support (0).
//  4. terit = far − tbft.
// The catalogue's EÜ 100% amount is not used. Qt-free.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "prescriptions/admissibility.h"
#include "routines/date.h"
#include "routines/decimal.h"
#include "store/index/tagged_table.h"

namespace balnex::prescriptions {

// The first day of the current price sets, and the first redemption day on
// which public care is supported up to the fund price.
Date current_prices_from();    // 2012.07.01
Date public_care_fund_from();  // 2006.07.01

struct price_set {
  Decimal far, tbar, tbft, r90ft;
  std::string afa, tbsz;  // as stored, leading blanks kept
};

struct service_prices {
  price_set current, previous;
  title_permissions permitted;
};

// The service with exactly this code, through the cikk tag; nullopt when
// the catalogue has none. Throws std::runtime_error for a stored price that
// is not a number.
std::optional<service_prices> find_service_prices(store::tagged_table& cikkek,
                                                  std::string_view cikk);

const price_set& price_set_for(const service_prices& s, Date kdat);

struct occasion_amounts {
  Decimal far, tbar, tbft, etbft, kvaft, terit;
  std::string afa, tbsz;
  int jog = 0;
  friend bool operator==(const occasion_amounts&, const occasion_amounts&) = default;
};
occasion_amounts price_occasion(const service_prices& s, Date kdat, int jog, Date bdat);

// Writes the amounts onto occasion record `recno`.
void write_occasion_amounts(store::tagged_table& forgdat, std::uint32_t recno,
                            const occasion_amounts& a);

// tbszamol: prices occasion record `recno` by its date and service code.
// False, with the row left as it was, when the service is no longer in the
// catalogue: there are no prices to take, and zeros would lose the amounts
// the occasion was priced with.
bool tbszamol(store::tagged_table& forgdat, std::uint32_t recno, store::tagged_table& cikkek,
              int jog, Date bdat);

}  // namespace balnex::prescriptions
