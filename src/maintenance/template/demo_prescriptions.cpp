// SAMPLE DATA: the prescriptions, patients and doctors below are invented.
#include "maintenance/template/demo_prescriptions.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "maintenance/template/template_table.h"
#include "routines/calendar_routines.h"
#include "store/table/schema.h"

namespace balnex::maintenance {
namespace {

using store::table_definition;

// `dated` runs from 0 to `menny`. When the two are equal, dates_of treats the cure as finished and
// counts back from the record date; otherwise it counts forward from the redemption.
struct line_plan {
  const char* cikk;
  int menny;  // treatments prescribed and to settle
  int dated;  // of them already given
};

enum class recorded {
  in_period,  // in the period the run proposes: its lines end by the record date
  today,      // in the open period: no treatment yet
};

struct prescription_plan {
  recorded when;
  // 12 is the largest value that keeps the record date inside the period in every month: the
  // shortest period is 16 to 28 February, and 28 less 12 is 16.
  int days_before_end;  // in_period: record date this many days before the period end
  bool six_digit_stamp;
  const char* bno;
  // Only birth_year is tested for 0; with a year given, the three must form a real date.
  int birth_year, birth_month, birth_day;  // 0: not recorded
  std::vector<line_plan> lines;
};

// The position in this list, counted from 1, becomes the serial number and also feeds the invented
// identifiers, so inserting a plan changes those of the plans after it. Every service code used
// here must be among the services passed to write_demo_prescriptions.
const std::vector<prescription_plan>& plans() {
  static const std::vector<prescription_plan> p = {
      // Still in progress: recorded early in the period, six of ten given.
      {recorded::in_period, 12, false, "M5450", 1963, 11, 2, {{"110111101", 10, 6}}},
      // Finished cures.
      {recorded::in_period, 4, true, "M1700", 1951, 3, 14,
       {{"110110100", 10, 10}, {"120120200", 5, 5}}},
      {recorded::in_period, 3, false, "M5450", 1966, 4, 21, {{"110114103", 8, 8}}},
      // Finished, but the birth date was never recorded.
      {recorded::in_period, 2, true, "M4780", 0, 0, 0, {{"110111101", 6, 6}}},
      {recorded::in_period, 1, true, "M4780", 1948, 6, 27, {{"130133310", 15, 15}}},
      {recorded::in_period, 0, true, "M1610", 1957, 1, 9,
       {{"110112100", 10, 10}, {"120121201", 10, 10}}},
      // Recorded today: the cures have not started yet.
      {recorded::today, 0, false, "M7970", 1970, 9, 30, {{"110111101", 6, 0}}},
      {recorded::today, 0, true, "M1690", 1959, 12, 1, {{"120120200", 5, 0}}},
  };
  return p;
}

// Pads with zeros on the left, so digits(731, 6) gives "000731". A longer value is returned whole,
// not cut, so callers must choose numbers that fit the width.
std::string digits(long long value, std::size_t width) {
  std::string s = std::to_string(value);
  return std::string(width > s.size() ? width - s.size() : 0, '0') + s;
}

// Right-aligns the number in six characters, so 7 becomes five blanks and "7". `n` must have at
// most six digits, as the count of blanks is unsigned. Headers, lines and occasions are linked by
// this exact text.
std::string serial(int n) {
  const std::string s = std::to_string(n);
  return std::string(6 - s.size(), ' ') + s;
}

// Weights the digits 3, 1, 3, 1 and so on from the left and returns the last digit of the sum
// itself, not its complement to ten. For "21070523130007311" the odd places give 9 * 3 = 27 and
// the even places 27, together 54, so the digit is "4". A character that is not a digit counts as
// 0.
char identifier_check_digit(std::string_view first17) {
  int sum = 0;
  for (std::size_t i = 0; i < first17.size(); ++i) {
    const int d = (first17[i] >= '0' && first17[i] <= '9') ? first17[i] - '0' : 0;
    sum += d * ((i + 1) % 2 == 1 ? 3 : 1);
  }
  return char('0' + sum % 10);
}

// Weights alternate 3 and 7 from the left. For "11234567" that is 13 * 3 + 16 * 7 = 151, so the
// digit is "1". The input must consist of digits, as no character is checked.
char taj_check_digit(std::string_view first8) {
  int sum = 0;
  for (std::size_t i = 0; i < first8.size(); ++i) sum += (first8[i] - '0') * (i % 2 == 0 ? 3 : 7);
  return char('0' + sum % 10);
}

// The doctor's stamp number and the prescription identifier that carries it.
struct prescriber {
  std::string stamp, identifier;
};

prescriber make_prescriber(int n, bool six) {
  prescriber p;
  p.stamp = six ? digits(310200 + n * 17, 6) : digits(52300 + n * 13, 5);
  // What remains of the 17 characters after "2107", the digit for the stamp length and the stamp:
  // 7 for a five-digit stamp, 6 for a six-digit one. One of them is the closing "1", the others
  // hold the zero-padded running number. For n = 1 with a five-digit stamp the parts are "2107",
  // "0", "52313", "000731" and "1".
  const std::size_t rest = 17 - 5 - p.stamp.size();
  // The last character is "1": a "4" or "5" there would mark a blank prescription.
  const std::string first17 =
      "2107" + std::string(six ? "1" : "0") + p.stamp + digits(n * 731, rest - 1) + "1";
  p.identifier = first17 + identifier_check_digit(first17);
  return p;
}

// Days numbered 6 and up count as the weekend; public holidays are not considered here or in
// previous_weekday.
Date next_weekday(Date d) {
  while (d.weekday() >= 6) d = d.add_days(1);
  return d;
}

Date previous_weekday(Date d) {
  while (d.weekday() >= 6) d = d.add_days(-1);
  return d;
}

// The day of the first of `n` treatments given on weekdays up to `last`.
Date first_of(Date last, int n) {
  // A `last` on a weekend moves back to the weekday before it, and that day counts as the last
  // treatment. Eight treatments up to a Friday begin on the Wednesday of the week before.
  Date d = previous_weekday(last);
  for (int k = 1; k < n; ++k) d = previous_weekday(d.add_days(-1));
  return d;
}

// When the prescription was recorded, prescribed and redeemed, and when
// the treatments of each line begin.
struct plan_dates {
  Date datum, fdat, bdat;
  std::vector<Date> first_days;
};

// Works backwards from the record date. Redemption starts as the day before it and is moved back
// until it lies before the first day of every line; the prescribing date follows from the result.
// With a record date on Friday the 28th and one finished line of eight, the first treatment falls
// on Wednesday the 19th, the redemption on the 18th and the prescribing on the 12th.
plan_dates dates_of(const prescription_plan& plan, const demo_settlement_period& period,
                    Date today) {
  plan_dates d;
  if (plan.when == recorded::today) {
    d.datum = today;
    d.bdat = today.add_days(-1);
    // These days are never written, because the plans recorded today have no dated treatment; the
    // vector still needs one entry for each line.
    d.first_days.assign(plan.lines.size(), today.add_days(1));
  } else {
    d.datum = period.datum2.add_days(-plan.days_before_end);
    d.bdat = d.datum.add_days(-1);
    for (const line_plan& line : plan.lines) {
      // A finished cure ends on its record date; one in progress began
      // the day after its redemption.
      const Date first = line.dated == line.menny ? first_of(d.datum, line.menny)
                                                  : next_weekday(d.bdat.add_days(1));
      d.first_days.push_back(first);
      // Of several finished lines the longest decides. The change also shows in the next pass,
      // where an unfinished line would start from the redemption date as moved so far.
      if (first <= d.bdat) d.bdat = first.add_days(-1);
    }
  }
  // Must come after the loop, which may still move bdat.
  d.fdat = d.bdat.add_days(-6);
  return d;
}

// The reference points into the caller's span, so it is valid only as long as that list is.
const demo_service& find_service(std::span<const demo_service> services, std::string_view cikk) {
  const auto it = std::find_if(services.begin(), services.end(),
                               [&](const demo_service& s) { return s.cikk == cikk; });
  if (it == services.end()) throw std::out_of_range("demo service missing: " + std::string(cikk));
  return *it;
}

struct line_totals {
  Decimal ertek, tbtam, terit;
};

// The occasions of one line; returns the line's totals.
line_totals write_occasions(template_table& forgdat, const std::string& sorszam,
                            const demo_service& s, const line_plan& line, Date first_day) {
  line_totals sum;
  store::record_buffer r = forgdat.new_record();
  Date day = next_weekday(first_day);
  // Runs over all treatments prescribed, not only those given: a line of 10 with 6 dated gets ten
  // records, of which 7 to 10 have no kdat and zero amounts.
  for (int k = 1; k <= line.menny; ++k) {
    r.clear();
    put_text(r, "sorszam", sorszam);
    put_text(r, "cikk", s.cikk);
    put_number(r, "ksor", k);
    const bool dated = k <= line.dated;
    // Written as explicit zeros for every occasion; the dated branch below replaces all of them
    // except kvaft.
    for (const char* f : {"far", "tbar", "tbft", "kvaft", "etbft", "terit", "jog"}) {
      put_number(r, f, 0);
    }
    if (dated) {
      r.set_date("kdat", day);
      // Moves on only after a dated occasion, so the dates are consecutive weekdays without gaps
      // or repeats.
      day = next_weekday(day.add_days(1));
      put_number(r, "far", s.far);
      put_number(r, "tbar", s.tbar);
      put_number(r, "tbft", s.tbft);
      put_number(r, "etbft", s.tbft);
      put_number(r, "terit", s.far - s.tbft);
      put_text(r, "tbsz", s.tbsz);
      put_text(r, "afa", s.afa);
      put_number(r, "jog", 1);
      sum.ertek += s.far;
      sum.tbtam += s.tbft;
      // Taken as price less support, like the field above, so ertek equals tbtam plus terit on
      // each line and in the header.
      sum.terit += s.far - s.tbft;
    }
    forgdat.append(r);
  }
  return sum;
}

// Prices are per treatment, while ertek, tbtam and terit come from the occasions and so cover only
// what was given: with 6 of 10 given, menny and fmenny are 10, tmenny is 6 and ertek is six times
// far.
void write_line(template_table& forgtet, const std::string& sorszam, const demo_service& s,
                const line_plan& line, const line_totals& sum) {
  store::record_buffer r = forgtet.new_record();
  put_text(r, "sorszam", sorszam);
  put_text(r, "cikk", s.cikk);
  put_text(r, "cikknev", s.cikknev);
  put_text(r, "kisz", s.kisz);
  put_number(r, "menny", line.menny);
  put_number(r, "far", s.far);
  put_number(r, "tbar", s.tbar);
  put_number(r, "tbft", s.tbft);
  put_number(r, "etbft", s.tbft);
  put_text(r, "tbsz", s.tbsz);
  put_text(r, "afa", s.afa);
  put_number(r, "ertek", sum.ertek);
  put_number(r, "tbtam", sum.tbtam);
  put_number(r, "terit", sum.terit);
  put_text(r, "fttt", s.cikk);
  put_number(r, "fmenny", line.menny);
  put_number(r, "tmenny", line.dated);
  forgtet.append(r);
}

}  // namespace

// The 16th is the first day on which the first half has ended. On 20 May the result is 1 to 15
// May; on 10 May it is 16 to 30 April, the end being the day before the first of this month,
// whatever the month's length.
demo_settlement_period demo_period(Date today) {
  const Date first = bom(today);
  if (today.day() >= 16) return {first, first.add_days(14)};
  const Date last_month = first.add_days(-1);
  return {bom(last_month).add_days(15), last_month};
}

int write_demo_prescriptions(const std::filesystem::path& code_folder,
                             std::span<const demo_service> services, Date today) {
  template_table forg = open_template_table(code_folder, table_definition("forg"));
  template_table forgtet = open_template_table(code_folder, table_definition("forgtet"));
  template_table forgdat = open_template_table(code_folder, table_definition("forgdat"));
  forg.zap();
  forgtet.zap();
  forgdat.zap();

  const demo_settlement_period period = demo_period(today);
  int n = 0;
  for (const prescription_plan& plan : plans()) {
    // Serial, stamp, identifier and patient number all derive from n, so they differ between
    // prescriptions and repeat from run to run; only the dates that depend on `today` change.
    ++n;
    const std::string sorszam = serial(n);
    const plan_dates when = dates_of(plan, period, today);
    const Date datum = when.datum, fdat = when.fdat, bdat = when.bdat;

    line_totals total;
    for (std::size_t k = 0; k < plan.lines.size(); ++k) {
      const line_plan& line = plan.lines[k];
      const demo_service& s = find_service(services, line.cikk);
      // The occasions come first because the line needs their totals; the header is appended after
      // the loop for the same reason. Index k pairs each line with its entry in first_days.
      const line_totals sum = write_occasions(forgdat, sorszam, s, line, when.first_days[k]);
      write_line(forgtet, sorszam, s, line, sum);
      total.ertek += sum.ertek;
      total.tbtam += sum.tbtam;
      total.terit += sum.terit;
    }

    const prescriber doctor = make_prescriber(n, plan.six_digit_stamp);
    // Stays at eight digits up to n = 72, which gives 98888824; one more plan would make nine,
    // which digits() does not cut.
    const std::string taj8 = digits(10000000 + n * 1234567LL, 8);
    store::record_buffer r = forg.new_record();
    put_text(r, "sorszam", sorszam);
    r.set_date("datum", datum);
    put_text(r, "orvos", doctor.identifier);
    put_text(r, "pecset", doctor.stamp + "01");
    r.set_date("fdat", fdat);
    r.set_date("bdat", bdat);
    put_text(r, "taj", taj8 + taj_check_digit(taj8));
    r.set_date("szuldat", plan.birth_year == 0
                              ? Date{}
                              : *Date::from_ymd(plan.birth_year, plan.birth_month, plan.birth_day));
    put_text(r, "bno", plan.bno);
    put_text(r, "antsz", "ANT" + digits(n * 1001, 6));
    put_text(r, "naplo", "GY" + digits(n * 17, 8));
    put_number(r, "jog", 1);
    put_text(r, "forghely", "3000");
    put_text(r, "orszag", "348");
    put_number(r, "sertek", total.ertek);
    put_number(r, "stbtam", total.tbtam);
    put_number(r, "sterit", total.terit);
    r.set_logical("folytat", false);
    r.set_logical("jnodatv", false);
    forg.append(r);
  }
  return n;
}

}  // namespace balnex::maintenance
