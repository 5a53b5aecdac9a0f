/*
 * Puts a prescription through a fixed sequence of checks and reports the first failure as an error
 * class with a short text. Each group of rows returns nullopt to let the next group run, so later
 * rows can build on what earlier ones have passed. ellen1 runs these data checks first and then
 * compares normal prescriptions with the two registers. The identifier register grows as
 * prescriptions pass through, so the result for one depends on those checked before it.
 */
#include "settlement/prescription_check.h"

#include <algorithm>
#include <optional>
#include <set>

#include "routines/codepage.h"
#include "routines/text_routines.h"
#include "routines/utf8.h"

namespace balnex::settlement {
namespace {

// Cuts by characters, so an accented letter is never split. The result always holds a value, which
// lets ellen1 dereference it directly.
std::optional<check_result> fail(int hiba, std::string text) {
  return check_result{hiba, std::string(utf8_substr(text, 0, hibamezo_chars))};
}

std::size_t chars(std::string_view text) { return utf8_length(trim_both(text)); }

// A service code ending in "0" gets the long deadlines in date_rows: 183 days instead of 30 to
// redeem, 26 weeks instead of 8 to treat.
bool ends_in_zero(std::string_view cikk) {
  const std::string_view c = trim_right(cikk);
  return !c.empty() && c.back() == '0';
}

bool domestic(const rx_header& h) {
  // An empty country counts as domestic, so such a record still has to pass the TAJ length and
  // digit checks.
  const std::string_view country = trim_both(h.orszag);
  return country.empty() || country == "348";
}

// The last five characters of a serial as stored.
std::string last_five(std::string_view sorszam) {
  const std::size_t n = utf8_length(sorszam);
  return std::string(utf8_substr(sorszam, n > 5 ? n - 5 : 0));
}

std::string without_blanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

// Rows 1 to 16: the header's own fields.
std::optional<check_result> header_rows(const rx_header& h, const check_context& c) {
  const bool normal = trim_both(h.korr).empty();
  if (h.fdat.empty()) return fail(1, "Felírás dátuma");
  if (h.bdat.empty()) return fail(1, "Beváltás dátuma");
  if (trim_both(h.forghely).empty()) return fail(1, "Forg. hely");
  if (trim_both(h.orvos).empty() || chars(h.orvos) != 18) return fail(1, "Hibás vényazon.");
  if (NEMSZAM(h.orvos)) return fail(1, "Vényazon.csak szám!");
  if (chars(h.pecset) < 7) return fail(1, "Pecsét hosszhiba");
  if (!domestic(h) && trim_both(h.nyomtip).empty()) return fail(1, "Üres nyomt.típus");
  if (trim_both(h.taj).empty()) return fail(1, "Üres TAJ");
  if (domestic(h) && chars(h.taj) != 9) return fail(1, "Hibás TAJ szám");
  if (domestic(h) && NEMSZAM(h.taj)) return fail(1, "TAJ csak szám!");
  if (h.szuldat.empty()) return fail(1, "Születési dátum");
  if (chars(h.antsz) != 9 || !OEP_ALFANUM(trim_both(h.antsz))) return fail(2, "9jegyü azon. hiba");
  if (trim_both(h.naplo).empty()) return fail(1, "Üres forg.napló");
  if (h.jog == 3 && trim_both(h.kgyszam).empty()) return fail(1, "Üres közgyógy ig.");
  if (normal && (trim_both(h.bno).empty() || chars(h.bno) != 5)) return fail(1, "BNO hiba");
  // With the check switched on but no bno_known function given, every code counts as unknown and
  // is refused.
  if (normal && c.bno_check && !(c.bno_known && c.bno_known(trim_both(h.bno))))
    return fail(1, "Érvénytelen BNO");
  return std::nullopt;
}

// Rows 17 to 24: the dates.
std::optional<check_result> date_rows(const prescription& rx, const check_context& c) {
  const rx_header& h = rx.header;
  const bool normal = trim_both(h.korr).empty();
  const bool deadlines = !h.jnodatv;
  if (h.fdat > h.bdat) return fail(2, "Beváltás dátuma");
  if (h.fdat > c.datum2) return fail(2, "Felírás dátuma");
  if (deadlines && h.bdat > c.datum2) return fail(2, "Beváltás dátuma");
  if (deadlines && !rx.dated_rows.empty()) {
    // The first dated row alone sets the limit for the whole prescription. With 30 days, one
    // prescribed on 1 March can be redeemed up to and including 31 March.
    const int limit = ends_in_zero(rx.dated_rows.front().cikk) ? 183 : 30;
    if (h.bdat > h.fdat.add_days(limit)) return fail(2, "Beváltás dátuma");
  }
  const Date elsokdat = first_treatment_date(rx);
  const bool in_time = joveny(rx);
  for (const rx_dated_row& row : rx.dated_rows) {
    // These bounds hold even when jnodatv is set; only the rules after the continue are waived.
    if (row.kdat < h.fdat || row.kdat < h.bdat || row.kdat > c.datum2)
      return fail(2, "Kezelési dátum");
    if (!deadlines) continue;
    const bool six_months = ends_in_zero(row.cikk);
    // joveny is also true when the first item's code ends in "0", so such an item frees the other
    // services of the prescription from this rule too.
    if (elsokdat > h.fdat.add_days(30) && !six_months && normal && !in_time)
      return fail(2, "Első>Felírás+30nap");
    // 26 weeks are 182 days and 8 weeks 56, counted from elsokdat; a treatment exactly on the
    // limit passes.
    if (six_months && row.kdat > elsokdat.add_days(182)) return fail(2, "Kez.dátum>26 hét");
    if (!six_months && row.kdat > elsokdat.add_days(56)) return fail(2, "Kez.dátum> 8 hét");
  }
  return std::nullopt;
}

// Rows 25 to 28: the items, one after the other.
std::optional<check_result> item_rows(const prescription& rx, const check_context& c) {
  const bool correction = !trim_both(rx.header.korr).empty();
  const Date from_2009_07_01 = *Date::from_ymd(2009, 7, 1);
  // Duplicates are sought in a pass of their own, so they are reported ahead of any other item
  // error.
  std::set<std::string> codes;
  for (const rx_item& item : rx.items)
    if (!codes.insert(item.cikk).second) return fail(3, "Dupla TTT " + item.cikk);
  for (const rx_item& item : rx.items) {
    if (item.fmenny.is_zero() && c.datum1 >= from_2009_07_01)
      return fail(3, "Felírt menny. " + item.cikk);
    if (item.occasions.empty()) return fail(3, "Kez.dátum " + item.cikk);
    // The class is compared without its blanks, but the message shows it as stored.
    for (const rx_occasion& occ : item.occasions)
      if (!vat_class_allowed(without_blanks(occ.afa), occ.kdat, correction))
        return fail(3, "ÁFA hiba-" + occ.afa);
    const bool group = c.csoportos && trim_right(item.cikk).ends_with("310");
    const Decimal count = Decimal::from_integer(static_cast<std::int64_t>(item.occasions.size()));
    // A reversal has a negative menny, so its size is compared: -10 needs ten dated occasions.
    const Decimal wanted = item.menny < Decimal{} ? -item.menny : item.menny;
    if (!group && count != wanted) return fail(3, "Kevés kezelés dátum");
  }
  return std::nullopt;
}

}  // namespace

bool vat_class_allowed(std::string_view afa, Date kdat, bool correction) {
  if (afa == "TAM") return true;
  // The later date has to be tested first, because a treatment in 2012 would also satisfy the 2009
  // test below.
  if (kdat >= *Date::from_ymd(2012, 1, 1))
    return afa == "25" || afa == "27" || (correction && afa == "20");
  if (kdat >= *Date::from_ymd(2009, 7, 1)) return afa == "20" || afa == "25";
  return afa == "20";
}

// Takes the first row in stored order, which need not be the earliest date. Without dated rows the
// date is empty.
Date first_treatment_date(const prescription& rx) {
  return rx.dated_rows.empty() ? Date{} : rx.dated_rows.front().kdat;
}

bool joveny(const prescription& rx) {
  if (rx.items.empty()) return false;
  if (!trim_both(rx.header.korr).empty()) return true;
  if (ends_in_zero(rx.items.front().cikk)) return true;
  return !rx.dated_rows.empty() &&
         rx.dated_rows.front().kdat <= rx.header.fdat.add_days(30);
}

check_result check_prescription_data(const prescription& rx, const check_context& context) {
  if (auto failed = header_rows(rx.header, context)) return *failed;
  if (auto failed = date_rows(rx, context)) return *failed;
  if (auto failed = item_rows(rx, context)) return *failed;
  return {};
}

const std::string* identifier_register::find(const std::string& orvos) const {
  const auto it = serials_.find(orvos);
  return it == serials_.end() ? nullptr : &it->second;
}

void identifier_register::add(const std::string& orvos, const std::string& sorszam) {
  // emplace leaves an existing entry alone, so the first serial entered for an identifier stays.
  serials_.emplace(orvos, sorszam);
}

std::vector<cure_row> listed_cures::rows_of(std::string_view taj) {
  std::vector<cure_row> out;
  const std::string_view sought = trim_right(taj);
  for (const cure_row& row : rows_)
    if (trim_right(row.taj) == sought) out.push_back(row);
  // The sort must be stable to keep rows of one identifier in stored order; ellen1 names the first
  // remaining row in its message.
  std::stable_sort(out.begin(), out.end(), [](const cure_row& a, const cure_row& b) {
    return trim_right(a.orvos) < trim_right(b.orvos);
  });
  return out;
}

bool message_box_questions::third_cure_justified(const message& question) {
  return box_.show(question) == mb_answer::yes;
}

message third_cure_question(const rx_header& h, std::string_view title) {
  return {"TAJ:" + std::string(trim_both(h.taj)) + " Vény:" + h.orvos +
              " Felírva:" + h.datum.to_text() + "\n\nIndokolt a több kezelésszám ?",
          std::string(title), mb_icon::question, mb_buttons::yes_no, 2};
}

check_result ellen1(const prescription& rx, const check_context& context,
                    identifier_register& forvos, cure_register& ftaj, run_questions& questions) {
  if (check_result data = check_prescription_data(rx, context); !data.accepted()) return data;
  const rx_header& h = rx.header;
  if (!trim_both(h.korr).empty()) return {};
  const std::string orvos(trim_right(h.orvos));
  if (const std::string* earlier = forvos.find(orvos))
    return *fail(4, "Dupla vénysz. " + last_five(*earlier));
  // Entered before the tests below, so a continuation, or a prescription refused over its cures,
  // still makes a later one with the same identifier a duplicate.
  forvos.add(orvos, h.sorszam);
  if (h.folytat) return {};
  std::vector<cure_row> others;
  // The register can hold this very prescription, so rows with its own identifier are left out of
  // the count.
  for (cure_row& row : ftaj.rows_of(h.taj))
    if (trim_right(row.orvos) != orvos) others.push_back(std::move(row));
  // One other row makes this the second cure, which passes; two others make it the third.
  if (others.size() <= 1) return {};
  // The wording takes 15 characters and the serial five, which just fills the 20 that fail keeps.
  // The same text is the title of the question.
  const check_result refused = *fail(4, "2 kúránál több " + last_five(others.front().sorszam));
  if (questions.third_cure_justified(third_cure_question(h, refused.text))) return {};
  return refused;
}

}  // namespace balnex::settlement
