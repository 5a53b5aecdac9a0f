#include "settlement/line_builder.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "routines/text_routines.h"
#include "settlement/fund_file_format.h"
#include "settlement/line_codes.h"

namespace balnex::settlement {
namespace {

using F = line_field;

// A number that does not fit its field would come out as asterisks, which
// the fund cannot read: that is an error, not a line.
[[noreturn]] void does_not_fit(F field, Decimal value, int decimals, std::size_t width) {
  throw amount_does_not_fit("settlement line: " + std::string(field_name(field)) + " " +
                                value.to_file(decimals) + " does not fit " +
                                std::to_string(width) + " characters",
                            field);
}

void set_amount(settlement_line& l, F field, Decimal value) {
  if (!l.set_number(field, value, amount_decimals))
    does_not_fit(field, value, amount_decimals, l.width(field));
}

// The fields a withdrawal line shares with a normal one.
settlement_line common_fields(const rx_header& h, const line_context& c) {
  settlement_line l(c.pecset6);
  l.set_date(F::fdat, h.fdat);
  l.set_date(F::bdat, h.bdat);
  l.set_date(F::elszdat, c.datum2);
  l.set(F::kho, "000");
  l.set(F::kaktho, "000");
  l.set(F::kzaro, "0");
  l.set(F::elszkod, c.tbkod);
  l.set(F::orvos, fill_right(h.orvos, 18, '0'));
  for (F zero : {F::ean, F::munkalap, F::gyartas, F::engszam, F::magioszt, F::kortorzs, F::kordolg})
    l.fill(zero, '0');
  return l;  // TRAZONV stays blank
}

settlement_line withdrawal_line(const rx_header& h, const rx_occasion& occ, const line_context& c,
                                run_counters& counters) {
  settlement_line l = common_fields(h, c);
  l.set_date(F::kdat, occ.kdat);
  for (F zero : {F::forghely, F::antsz, F::pecset, F::naplo, F::ttt, F::fttt, F::jogcimkod, F::afa,
                 F::igenybe, F::szuldat, F::kgyszam, F::bno, F::szpecs, F::szjdat, F::swazon,
                 F::vcikdat, F::hely, F::cito})
    l.fill(zero, '0');
  forgkod(h.korr, counters.korrdb);
  l.set(F::forgkod, korrvissza);
  l.set(F::termekkod, "0");
  l.set_number(F::menny, Decimal{}, quantity_decimals);
  for (F amount : {F::far, F::tbar, F::tbft, F::terit, F::kvaft})
    l.set_number(amount, Decimal{}, amount_decimals);
  l.set_number(F::fmenny, Decimal{}, quantity_decimals);
  return l;
}

// The fields every normal line of the prescription shares, made once:
// the item's and occasion's fields are filled in per line.
settlement_line normal_template(const rx_header& h, const line_context& c,
                                const std::string& forgkod_text) {
  settlement_line l = common_fields(h, c);
  l.set(F::forghely, h.forghely);
  l.set(F::antsz, h.antsz);
  l.set(F::pecset, stamp_code(h.pecset, h.orvos, c.pecset6));
  l.set(F::naplo, fill_left(h.naplo, 10, '0'));
  l.set(F::forgkod, forgkod_text);
  l.set(F::termekkod, "F");

  std::string country(trim_both(h.orszag));
  std::string form(trim_both(h.nyomtip));
  if (country.empty() || country == "348") {
    country = "348";
    form = "01";
  } else if (country == "999") {
    form = "01";
  }
  l.set(F::igenybe, country + fill_left(h.taj, 20, '0') + form);
  if (country == "999")
    l.fill(F::szuldat, '0');
  else
    l.set_date(F::szuldat, h.szuldat);
  if (h.jog == 3)
    l.set(F::kgyszam, fill_left(h.kgyszam, 13, '0'));
  else
    l.fill(F::kgyszam, '0');
  const std::string bno = fill_right(h.bno, 5, '0');
  l.set(F::bno, bno);

  l.set(F::szpecs, fill_left(h.szpecs, c.pecset6 ? 6 : 5, '0'));
  l.set(F::szjdat, fill_left(h.szjdat, 2, '0'));
  l.set(F::swazon, fill_left(h.swazon, 3, '0'));
  l.set(F::vcikdat, fill_left(h.vcikdat, 1, '0'));
  l.set(F::hely, trim_both(h.hely) == "I" ? "1" : "2");
  l.set(F::cito, (!bno.empty() && (bno[0] == 'X' || bno[0] == 'x')) ? "I" : "N");
  return l;
}

// value * sign for a sign of 1 or -1, without the general multiplication
// (a 128-bit division per amount); the one value whose negation does not
// fit is left to it, so it fails as before.
Decimal apply_sign(Decimal sign, Decimal value) {
  if (sign.units() > 0) return value;
  if (value.units() == std::numeric_limits<std::int64_t>::min()) return sign * value;
  return -value;
}

// The occasion codes of the previous line: the occasions of a
// prescription mostly share their support and VAT classes.
struct occasion_codes {
  bool filled = false;
  int changes = 0;             // counts the updates that changed the codes
  std::string tbsz, afa;       // the occasion's values
  std::string jogcimkod, vat;  // what they gave
  int rate = 0;                // the VAT rate of `vat`

  void update(int jog, const rx_occasion& occ) {
    if (filled && occ.tbsz == tbsz && occ.afa == afa) return;
    tbsz = occ.tbsz;
    afa = occ.afa;
    jogcimkod = jogcim(jog, occ.tbsz);
    vat = vat_code(occ.afa);
    const std::optional<Decimal> parsed = Decimal::parse(vat);
    rate = static_cast<int>(parsed ? parsed->round_to_integer() : 0);
    filled = true;
    ++changes;
  }
};

// The lines of one item, made from a template that holds what they share.
// An item's occasions mostly have the same amounts and codes, so the
// template also keeps those of the previous line and each is written again
// only when it changes. Whether a number fits is checked for every line in
// the order of the line's fields, so the first field that does not fit is
// the one named.
class item_lines {
 public:
  item_lines(const settlement_line& base, const rx_item& item, int jog) : line_(base), jog_(jog) {
    line_.set(F::ttt, item.cikk);
    line_.set(F::fttt, item.cikk);
    sign_ = item.menny > Decimal{} ? Decimal{1} : Decimal{-1};
    fmenny_ = item.fmenny.is_zero() ? item.menny : item.fmenny;
    sign_fits_ = line_.set_number(F::menny, sign_, quantity_decimals);
    fmenny_fits_ = line_.set_number(F::fmenny, fmenny_, quantity_decimals);
  }

  Decimal sign() const { return sign_; }

  // The line of `occ` added to `lines`.
  void add(std::vector<settlement_line>& lines, const rx_occasion& occ,
           const occasion_codes& codes) {
    if (codes.changes != codes_written_) {
      line_.set(F::jogcimkod, codes.jogcimkod);
      line_.set(F::afa, codes.vat);
      codes_written_ = codes.changes;
    }
    if (!sign_fits_) does_not_fit(F::menny, sign_, quantity_decimals, line_.width(F::menny));
    const amounts a{apply_sign(sign_, occ.far), apply_sign(sign_, occ.tbar),
                    apply_sign(sign_, occ.tbft), apply_sign(sign_, occ.far - occ.tbft),
                    (jog_ == 2 || jog_ == 3) ? apply_sign(sign_, occ.kvaft) : Decimal{}};
    if (!amounts_written_ || a != written_) {
      set_amount(line_, F::far, a.far);
      set_amount(line_, F::tbar, a.tbar);
      set_amount(line_, F::tbft, a.tbft);
      set_amount(line_, F::terit, a.terit);
      set_amount(line_, F::kvaft, a.kvaft);
      written_ = a;
      amounts_written_ = true;
    }
    if (!fmenny_fits_) does_not_fit(F::fmenny, fmenny_, quantity_decimals, line_.width(F::fmenny));
    lines.push_back(line_);
    lines.back().set_date(F::kdat, occ.kdat);
  }

 private:
  struct amounts {
    Decimal far, tbar, tbft, terit, kvaft;
    friend bool operator==(const amounts&, const amounts&) = default;
  };

  settlement_line line_;
  int jog_;
  Decimal sign_, fmenny_;
  bool sign_fits_ = true, fmenny_fits_ = true;
  int codes_written_ = -1;  // the codes' change count the template holds
  amounts written_;
  bool amounts_written_ = false;
};

}  // namespace

std::vector<settlement_line> build_lines(const prescription& rx, const line_context& context,
                                         run_counters& counters, vat_totals& totals) {
  const rx_header& h = rx.header;
  const bool correction = !trim_both(h.korr).empty();
  const bool withdrawal = trim_both(h.korr) == korrvissza;
  const vat_routine routine = vat_routine_for(context.datum1);

  if (!rx.items.empty() && !correction && rx.items.front().menny > Decimal{}) ++counters.venydb;

  std::size_t line_count = 0;
  for (const rx_item& item : rx.items)
    if (!item.menny.is_zero()) line_count += item.occasions.size();
  std::vector<settlement_line> lines;
  if (line_count == 0) return lines;
  if (withdrawal) {
    for (const rx_item& item : rx.items) {
      if (item.menny.is_zero() || item.occasions.empty()) continue;
      lines.push_back(withdrawal_line(h, item.occasions.front(), context, counters));
      return lines;  // a withdrawal is one line; its amounts are 0
    }
  }
  lines.reserve(line_count);
  int korrdb_probe = 0;
  const settlement_line base = normal_template(h, context, forgkod(h.korr, korrdb_probe));
  occasion_codes codes;
  for (const rx_item& item : rx.items) {
    if (item.menny.is_zero() || item.occasions.empty()) continue;
    item_lines item_line(base, item, h.jog);
    const Decimal sign = item_line.sign();
    for (const rx_occasion& occ : item.occasions) {
      codes.update(h.jog, occ);
      item_line.add(lines, occ, codes);
      forgkod(h.korr, counters.korrdb);
      const Decimal support = apply_sign(sign, occ.tbft);
      counters.sumterit += apply_sign(sign, occ.far - occ.tbft);
      add_to_totals(totals, routine, {codes.rate, trim_both(occ.afa) == "TAM", correction, support},
                    context.afakor);
    }
  }
  return lines;
}

}  // namespace balnex::settlement
