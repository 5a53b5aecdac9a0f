#include "settlement/line_builder.h"

#include <stdexcept>

#include "routines/text_routines.h"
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
  l.fdat = h.fdat.to_yyyymmdd();
  l.bdat = h.bdat.to_yyyymmdd();
  l.kdat = occ.kdat.to_yyyymmdd();
  l.elszdat = c.datum2.to_yyyymmdd();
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

settlement_line normal_line(const rx_header& h, const rx_item& item, const rx_occasion& occ,
                            Decimal sign, const patient_values& p, const line_context& c,
                            run_counters& counters) {
  settlement_line l = common_fields(h, occ, c);
  l.forghely = h.forghely;
  l.antsz = h.antsz;
  l.pecset = stamp_code(h.pecset, h.orvos, c.pecset6);
  l.naplo = fill_left(h.naplo, 10, '0');
  l.ttt = item.cikk;
  l.fttt = item.cikk;
  l.forgkod = forgkod(h.korr, counters.korrdb);
  l.termekkod = "F";
  l.jogcimkod = jogcim(h.jog, occ.tbsz);
  l.afa = vat_code(occ.afa);
  l.menny = quantity(sign, "MENNY");
  l.far = amount(sign * occ.far, "FAR");
  l.tbar = amount(sign * occ.tbar, "TBAR");
  l.tbft = amount(sign * occ.tbft, "TBFT");
  l.terit = amount(sign * (occ.far - occ.tbft), "TERIT");
  l.kvaft = amount((h.jog == 2 || h.jog == 3) ? sign * occ.kvaft : Decimal{}, "KVAFT");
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
  l.fmenny = quantity(item.fmenny.is_zero() ? item.menny : item.fmenny, "FMENNY");
  return l;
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

  std::vector<settlement_line> lines;
  for (const rx_item& item : rx.items) {
    if (item.menny.is_zero()) continue;
    const Decimal sign = item.menny > Decimal{} ? Decimal{1} : Decimal{-1};
    for (const rx_occasion& occ : item.occasions) {
      if (withdrawal) {
        lines.push_back(withdrawal_line(h, occ, context, counters));
        return lines;  // a withdrawal is one line; its amounts are 0
      }
      lines.push_back(normal_line(h, item, occ, sign, patient, context, counters));
      counters.sumterit += sign * (occ.far - occ.tbft);
      const std::optional<Decimal> rate = Decimal::parse(lines.back().afa);
      add_to_totals(totals, routine,
                    {static_cast<int>(rate ? rate->round_to_integer() : 0),
                     trim_both(occ.afa) == "TAM", correction, sign * occ.tbft},
                    context.afakor);
    }
  }
  return lines;
}

}  // namespace balnex::settlement
