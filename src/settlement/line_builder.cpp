#include "settlement/line_builder.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "routines/text_routines.h"
#include "settlement/field_text.h"
#include "settlement/fund_file_format.h"
#include "settlement/line_codes.h"

namespace balnex::settlement {
namespace {

std::string zeros(std::size_t n) { return std::string(n, '0'); }

// A number right-aligned in its field. A value too wide would come out as
// asterisks, which the fund cannot read: that is an error, not a line.
std::string number_text(Decimal value, int width, int decimals, std::string_view field) {
  std::string text = value.to_field(width, decimals);
  if (!text.empty() && text.front() == '*')
    throw std::runtime_error("settlement line: " + std::string(field) + " " +
                             value.to_file(decimals) + " does not fit " + std::to_string(width) +
                             " characters");
  return text;
}
std::string amount(Decimal value, std::string_view field) {
  return number_text(value, amount_width, amount_decimals, field);
}
std::string quantity(Decimal value, std::string_view field) {
  return number_text(value, quantity_width, quantity_decimals, field);
}

// The patient values that every line of the prescription repeats.
struct patient_values {
  std::string igenybe, szuldat, kgyszam, bno;
};

patient_values patient_of(const rx_header& h) {
  std::string country(trim_both(h.orszag));
  std::string form(trim_both(h.nyomtip));
  if (country.empty() || country == "348") {
    country = "348";
    form = "01";
  } else if (country == "999") {
    form = "01";
  }
  patient_values p;
  p.igenybe = country + fill_left(h.taj, 20, '0') + form;
  p.szuldat = country == "999" ? zeros(8) : h.szuldat.to_yyyymmdd();
  p.kgyszam = h.jog == 3 ? fill_left(h.kgyszam, 13, '0') : zeros(13);
  p.bno = fill_right(h.bno, 5, '0');
  return p;
}

// The fields a withdrawal line shares with a normal one.
settlement_line common_fields(const rx_header& h, const rx_occasion& occ, const line_context& c) {
  settlement_line l;
  l.fdat = yyyymmdd(h.fdat);
  l.bdat = yyyymmdd(h.bdat);
  l.kdat = yyyymmdd(occ.kdat);
  l.elszdat = yyyymmdd(c.datum2);
  l.kho = "000";
  l.kaktho = "000";
  l.kzaro = "0";
  l.elszkod = c.tbkod;
  l.orvos = fill_right(h.orvos, 18, '0');
  l.ean = zeros(13);
  l.munkalap = zeros(18);
  l.gyartas = zeros(18);
  l.engszam = zeros(c.pecset6 ? 25 : 10);
  l.magioszt = "00";
  l.kortorzs = zeros(9);
  l.kordolg = zeros(9);
  l.trazonv = "";
  return l;
}

settlement_line withdrawal_line(const rx_header& h, const rx_occasion& occ, const line_context& c,
                                run_counters& counters) {
  settlement_line l = common_fields(h, occ, c);
  const std::size_t stamp_width = c.pecset6 ? 9 : 7;
  l.forghely = "0000";
  l.antsz = zeros(9);
  l.pecset = zeros(stamp_width);
  l.naplo = zeros(10);
  l.ttt = zeros(9);
  l.fttt = zeros(9);
  forgkod(h.korr, counters.korrdb);
  l.forgkod = std::string(korrvissza);
  l.termekkod = "0";
  l.jogcimkod = "000";
  l.afa = "00";
  l.menny = quantity(0, "MENNY");
  l.far = l.tbar = l.tbft = l.terit = l.kvaft = amount(0, "FAR");
  l.igenybe = zeros(25);
  l.szuldat = zeros(8);
  l.kgyszam = zeros(13);
  l.bno = zeros(5);
  l.szpecs = zeros(c.pecset6 ? 6 : 5);
  l.szjdat = "00";
  l.swazon = "000";
  l.vcikdat = "0";
  l.hely = "0";
  l.cito = "0";
  l.fmenny = quantity(0, "FMENNY");
  return l;
}

// The fields every normal line of the prescription shares, made once:
// the occasion's and item's fields are filled in per line.
settlement_line normal_template(const rx_header& h, const patient_values& p,
                                const line_context& c) {
  settlement_line l = common_fields(h, rx_occasion{}, c);
  l.forghely = h.forghely;
  l.antsz = h.antsz;
  l.pecset = stamp_code(h.pecset, h.orvos, c.pecset6);
  l.naplo = fill_left(h.naplo, 10, '0');
  l.termekkod = "F";
  l.igenybe = p.igenybe;
  l.szuldat = p.szuldat;
  l.kgyszam = p.kgyszam;
  l.bno = p.bno;
  l.szpecs = fill_left(h.szpecs, c.pecset6 ? 6 : 5, '0');
  l.szjdat = fill_left(h.szjdat, 2, '0');
  l.swazon = fill_left(h.swazon, 3, '0');
  l.vcikdat = fill_left(h.vcikdat, 1, '0');
  l.hely = trim_both(h.hely) == "I" ? "1" : "2";
  l.cito = (!p.bno.empty() && (p.bno[0] == 'X' || p.bno[0] == 'x')) ? "I" : "N";
  return l;
}

// A number text not yet checked for fit, with its value for the message.
struct number_check {
  const std::string* text;
  Decimal value;
  int decimals;
  std::string_view field;
};

void require_fit(const number_check& n) {
  if (!n.text->empty() && n.text->front() == '*')
    throw std::runtime_error("settlement line: " + std::string(n.field) + " " +
                             n.value.to_file(n.decimals) + " does not fit " +
                             std::to_string(n.text->size()) + " characters");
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
  }
};

// One normal line from the prescription's template; the checks run in the
// order of the line's fields, so the first field that does not fit is named.
void fill_normal_line(settlement_line& l, const rx_header& h, const rx_occasion& occ, Decimal sign,
                      Decimal fmenny, const std::string& forgkod_text, const occasion_codes& codes,
                      run_counters& counters) {
  l.kdat = yyyymmdd(occ.kdat);
  forgkod(h.korr, counters.korrdb);
  l.forgkod = forgkod_text;
  l.jogcimkod = codes.jogcimkod;
  l.afa = codes.vat;
  const Decimal far = apply_sign(sign, occ.far), tbar = apply_sign(sign, occ.tbar);
  const Decimal tbft = apply_sign(sign, occ.tbft);
  const Decimal terit = apply_sign(sign, occ.far - occ.tbft);
  const Decimal kvaft = (h.jog == 2 || h.jog == 3) ? apply_sign(sign, occ.kvaft) : Decimal{};
  l.far = number_field(far, amount_width, amount_decimals);
  l.tbar = number_field(tbar, amount_width, amount_decimals);
  l.tbft = number_field(tbft, amount_width, amount_decimals);
  l.terit = number_field(terit, amount_width, amount_decimals);
  l.kvaft = number_field(kvaft, amount_width, amount_decimals);
  for (const number_check& n : {number_check{&l.menny, sign, quantity_decimals, "MENNY"},
                                number_check{&l.far, far, amount_decimals, "FAR"},
                                number_check{&l.tbar, tbar, amount_decimals, "TBAR"},
                                number_check{&l.tbft, tbft, amount_decimals, "TBFT"},
                                number_check{&l.terit, terit, amount_decimals, "TERIT"},
                                number_check{&l.kvaft, kvaft, amount_decimals, "KVAFT"},
                                number_check{&l.fmenny, fmenny, quantity_decimals, "FMENNY"}})
    require_fit(n);
}

}  // namespace

std::vector<settlement_line> build_lines(const prescription& rx, const line_context& context,
                                         run_counters& counters, vat_totals& totals) {
  const rx_header& h = rx.header;
  const bool correction = !trim_both(h.korr).empty();
  const bool withdrawal = trim_both(h.korr) == korrvissza;
  const patient_values patient = patient_of(h);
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
  const std::string forgkod_text = forgkod(h.korr, korrdb_probe);
  const settlement_line base = normal_template(h, patient, context);
  occasion_codes codes;
  for (const rx_item& item : rx.items) {
    if (item.menny.is_zero() || item.occasions.empty()) continue;
    const Decimal sign = item.menny > Decimal{} ? Decimal{1} : Decimal{-1};
    const Decimal fmenny = item.fmenny.is_zero() ? item.menny : item.fmenny;
    settlement_line item_line = base;
    item_line.ttt = item.cikk;
    item_line.fttt = item.cikk;
    item_line.menny = number_field(sign, quantity_width, quantity_decimals);
    item_line.fmenny = number_field(fmenny, quantity_width, quantity_decimals);
    for (const rx_occasion& occ : item.occasions) {
      codes.update(h.jog, occ);
      settlement_line& line = lines.emplace_back(item_line);
      fill_normal_line(line, h, occ, sign, fmenny, forgkod_text, codes, counters);
      const Decimal support = apply_sign(sign, occ.tbft);
      counters.sumterit += apply_sign(sign, occ.far - occ.tbft);
      add_to_totals(totals, routine, {codes.rate, trim_both(occ.afa) == "TAM", correction, support},
                    context.afakor);
    }
  }
  return lines;
}

}  // namespace balnex::settlement
