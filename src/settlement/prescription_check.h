// ellen1: the checks a prescription must pass before the settlement run
// turns it into lines.
//
// The checks run in a fixed order and the first that fails decides the
// error class (1 missing data, 2 identifiers and dates, 3 items and
// occasions, 4 duplicates) and the text that goes into tbhiba, cut to 20
// characters. Rows 1 to 28 look at the prescription alone
// (check_prescription_data); rows 29 and 30 compare it with the run's
// registers of identifiers (forvos) and of the patient's cures in the year
// (ftaj), and row 30 may ask the operator through run_questions. Only
// dated occasion rows exist for the checks: the reader drops the others.
//
// The deadline rules (rows 19, 20, 22 to 24) are not made for a
// prescription whose flag jnodatv is set. A service listed twice on one
// prescription (older data or an import: the prescription form keeps a
// service once) cannot tell which occasion belongs to which line, so it is
// refused after row 24 with "Dupla TTT " and the code, class 3.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "routines/date.h"
#include "routines/message_box.h"
#include "settlement/prescription_data.h"

namespace balnex::settlement {

// Texts are stored cut to this many characters (tbhiba.hibamezo).
inline constexpr std::size_t hibamezo_chars = 20;

struct check_result {
  int hiba = 0;      // 0: accepted; otherwise the class of the failing check
  std::string text;  // the failing check's text, cut to hibamezo_chars
  bool accepted() const { return hiba == 0; }
  friend bool operator==(const check_result&, const check_result&) = default;
};

struct check_context {
  Date datum1, datum2;     // the period
  bool csoportos = false;  // group mode: items ending in "310" are not counted
  bool bno_check = false;  // the diagnosis catalogue is installed and its check on
  // BNOPAROS: whether the code is in the catalogue; needed when bno_check.
  std::function<bool(std::string_view bno)> bno_known;
};

// Rows 1 to 28 and the duplicate-service rule.
check_result check_prescription_data(const prescription& rx, const check_context& context);

// Whether the VAT class (blanks removed) is allowed on an occasion of
// `kdat` (row 27): TAM and 20 before 2009.07.01; TAM, 20 and 25 until
// 2011.12.31; from 2012.01.01 TAM, 25 and 27, and 20 too with a
// correction type.
bool vat_class_allowed(std::string_view afa, Date kdat, bool correction);

// The first treatment date elsokdat and the in-time flag joveny.
Date first_treatment_date(const prescription& rx);
bool joveny(const prescription& rx);

// forvos: the identifiers of the normal prescriptions that reached row 29
// in this run, with their serials.
class identifier_register {
 public:
  // The serial held for the identifier, or nullptr.
  const std::string* find(const std::string& orvos) const;
  void add(const std::string& orvos, const std::string& sorszam);

 private:
  std::unordered_map<std::string, std::string> serials_;
};

// One row of ftaj.
struct cure_row {
  std::string taj, orvos;
  Date fdat;
  std::string sorszam;  // as stored, six characters
};

// ftaj: the prescriptions of the whole prescription table without a
// correction type, not continuations, redeemed in the calendar year of the
// period start.
class cure_register {
 public:
  virtual ~cure_register() = default;
  // The rows of `taj` (trimmed, compared exactly) in ftaj order: by
  // identifier, rows of one identifier in stored order.
  virtual std::vector<cure_row> rows_of(std::string_view taj) = 0;
};

// A cure_register over rows given in stored order (tests, small runs).
class listed_cures final : public cure_register {
 public:
  explicit listed_cures(std::vector<cure_row> rows) : rows_(std::move(rows)) {}
  std::vector<cure_row> rows_of(std::string_view taj) override;

 private:
  std::vector<cure_row> rows_;
};

// The operator's answer to the question of row 30, asked in the middle of
// the run. The window answers through its message box.
class run_questions {
 public:
  virtual ~run_questions() = default;
  // True when the operator answers Yes: the third cure is justified.
  virtual bool third_cure_justified(const message& question) = 0;
};

// Asks through a message box.
class message_box_questions final : public run_questions {
 public:
  explicit message_box_questions(message_box& box) : box_(box) {}
  bool third_cure_justified(const message& question) override;

 private:
  message_box& box_;
};

// The question of row 30, titled `title`: "TAJ:" + the trimmed TAJ,
// " Vény:" + the identifier, " Felírva:" + the record date, an empty line
// and "Indokolt a több kezelésszám ?". Question icon, Yes/No, No first.
message third_cure_question(const rx_header& h, std::string_view title);

// The whole check: check_prescription_data, then rows 29 and 30. Row 29
// enters a normal prescription's identifier into `forvos` when it is not
// there yet.
check_result ellen1(const prescription& rx, const check_context& context,
                    identifier_register& forvos, cure_register& ftaj, run_questions& questions);

}  // namespace balnex::settlement
