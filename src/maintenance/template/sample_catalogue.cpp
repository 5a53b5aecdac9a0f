// SAMPLE DATA. Every service, price and date below is invented for tests and
// the demo installation; none of it is the fund's catalogue.
#include "maintenance/template/sample_catalogue.h"

#include <stdexcept>
#include <vector>

#include "routines/environment.h"

namespace balnex::maintenance {
namespace {

// One entry as literal text, so the table can be constexpr; build turns it into an oep_entry with
// owned strings and parsed amounts. The rows stand in ascending cikk order, which sample_oep
// promises and build keeps.
struct row {
  const char* cikk;
  const char* cikknev;
  const char* detail;  // the full name before " (minta)"
  const char* kisz;
  const char* far;
  // At most far in each row, equal to it in some and lower in others.
  const char* tbar;
  // Three characters, padded on the left with blanks: a percentage such as " 50", or a letter code
  // such as "FIX" or " NT". One row leaves the blank out on purpose, so code reading this field
  // has to cope with both forms.
  const char* tbsz;
  // Where tbsz is a number this is that percentage of tbar: 1980.00 at " 85" gives 1683.00. In the
  // rows with FIX, TFX and MFX it is a free amount below tbar, and with " NT" it is zero. Nothing
  // computes it, so change it together with tbar and tbsz.
  const char* tbft;
  const char* titles;  // h k u e a: rhon rkgy ruba r100 r90, "-" where not admitted
  // Equal to tbar where titles has its "e", otherwise "0".
  const char* r100ft;
  // Nine tenths of tbar where titles has its "a", otherwise "0": a tbar of 1450.00 gives 1305.00.
  const char* r90ft;
  // Either "TAM" or a number padded with blanks to three characters, such as "  5".
  const char* afa;
  int erv;  // 1: the first validity date, 2: the second
};

// clang-format off
constexpr row rows[] = {
  {"110110100", "Gyógymedencés fürdő", "Gyógymedencés fürdő termálvízben, 30 perc", "Gyógyfürdő", "1450.00", "1450.00", " 50", "725.00", "hkuea", "1450.00", "1305.00", "TAM", 1},
  {"110111101", "Gyógyvizes kádfürdő", "Gyógyvizes kádfürdő, egyéni, 20 perc", "Gyógyfürdő", "1320.00", "1200.00", " 70", "840.00", "hku--", "0", "0", "TAM", 1},
  {"110112100", "Súlyfürdő", "Súlyfürdő gerincnyújtással, 20 perc", "Gyógyfürdő", "2150.00", "1980.00", " 85", "1683.00", "hkuea", "1980.00", "1782.00", "TAM", 2},
  {"110113102", "Szénsavas kádfürdő", "Szénsavas kádfürdő, egyéni, 20 perc", "Gyógyfürdő", "1780.00", "1780.00", " 90", "1602.00", "h-ue-", "1780.00", "0", "TAM", 1},
  {"110114103", "Iszappakolás", "Iszappakolás, egy testtáj, 20 perc", "Iszap", "2480.00", "2100.00", "FIX", "1500.00", "hkuea", "2100.00", "1890.00", "TAM", 2},
  {"110115100", "Víz alatti vízsugármasszázs", "Víz alatti vízsugármasszázs, 15 perc", "Masszázs", "1960.50", "1960.50", "100", "1960.50", "hkuea", "1960.50", "1764.45", "TAM", 2},
  {"120120200", "Orvosi gyógymasszázs", "Orvosi gyógymasszázs, egy testtáj, 15 perc", "Masszázs", "2600.00", "2400.00", " 50", "1200.00", "hk-ea", "2400.00", "2160.00", "TAM", 1},
  {"120121201", "Egyéni gyógytorna", "Egyéni gyógytorna gyógytornász vezetésével, 30 perc", "Gyógytorna", "3100.00", "2950.00", " 85", "2507.50", "hkue-", "2950.00", "0", "TAM", 2},
  {"120122202", "Elektroterápia", "Elektroterápia, ingeráram-kezelés, 15 perc", "Fizioterápia", "990.00", "990.00", " 70", "693.00", "-ku-a", "0", "891.00", "TAM", 1},
  {"120123200", "Ultrahang-kezelés", "Ultrahang-kezelés, egy testtáj, 10 perc", "Fizioterápia", "1150.00", "1080.00", "TFX", "860.00", "hkuea", "1080.00", "972.00", "TAM", 2},
  // The support class as a user may type it, without the leading blank.
  {"120124203", "Hidroterápiás kezelés", "Hidroterápiás komplex kezelés, 20 perc", "Gyógyfürdő", "1640.00", "1640.00", "50", "820.00", "hku--", "0", "0", "  5", 1},
  {"120125204", "Fényterápia", "Fényterápia, polarizált fény, 10 perc", "Fizioterápia", "870.00", "800.00", "  0", "0.00", "-----", "0", "0", " 20", 1},
  {"130130300", "Szaunahasználat", "Szaunahasználat, 60 perc", "Wellness", "1800.00", "1800.00", " NT", "0.00", "-----", "0", "0", " 27", 1},
  {"130131301", "Termálvizes lábfürdő", "Termálvizes lábfürdő, 15 perc", "Gyógyfürdő", "760.00", "700.00", " 50", "350.00", "hk---", "0", "0", "TAM", 2},
  {"130132302", "Parafangó pakolás", "Parafangó pakolás, egy testtáj, 20 perc", "Iszap", "1520.00", "1400.00", "MFX", "1100.00", "hkuea", "1400.00", "1260.00", "TAM", 2},
  {"130133310", "Csoportos gyógyúszás", "Csoportos gyógyúszás gyógymedencében, 45 perc", "Csoportos", "1250.00", "1250.00", " 90", "1125.00", "hkuea", "1250.00", "1125.00", "TAM", 1},
  {"130134310", "Csoportos gyógytorna", "Csoportos gyógytorna, legfeljebb 10 fő, 30 perc", "Csoportos", "1400.00", "1300.00", " 85", "1105.00", "hkue-", "1300.00", "0", "TAM", 2},
  {"130135310", "Csoportos víz alatti torna", "Csoportos víz alatti gyógytorna, 30 perc", "Csoportos", "1100.00", "1100.00", " 70", "770.00", "hk--a", "0", "990.00", "TAM", 1},
  {"130136305", "Sóbarlang-terápia", "Sóbarlang-terápia, 45 perc", "Wellness", "2200.00", "2000.00", " 50", "1000.00", "-k---", "0", "0", " 25", 2},
  {"130137300", "Kombinált iszapkezelés", "Kombinált iszapkezelés, teljes test, 30 perc", "Iszap", "3350.00", "3200.00", "100", "3200.00", "hkuea", "3200.00", "2880.00", "TAM", 2},
};
// clang-format on

Decimal amount(const char* text) {
  // A literal that does not parse is a mistake in the table above, hence logic_error with the text
  // in it. The exception leaves through build, so the first call of sample_oep reports it instead
  // of delivering a wrong price.
  const std::optional<Decimal> d = Decimal::parse(text);
  if (!d) throw std::logic_error(std::string("sample catalogue: bad amount ") + text);
  return *d;
}

// Copies the rows in table order. Each entry starts from a fresh oep_entry, so nothing carries
// over from the row before.
std::vector<oep_entry> build() {
  std::vector<oep_entry> out;
  for (const row& r : rows) {
    // Read by position, so each titles text must have exactly five characters, with "-" holding
    // the place of a missing title. "hk-ea" sets rhon, rkgy, r100 and r90 and leaves ruba false.
    // The order differs from that of the flags in oep_entry.
    const std::string_view t = r.titles;
    oep_entry e;
    e.cikk = r.cikk;
    e.cikknev = r.cikknev;
    // Added here and not in the rows, so no entry can lack the mark that shows it as sample data.
    e.teljnev = std::string(r.detail) + " (minta)";
    e.kisz = r.kisz;
    e.far = amount(r.far);
    e.tbar = amount(r.tbar);
    e.tbsz = r.tbsz;
    e.tbft = amount(r.tbft);
    e.rhon = t[0] == 'h';
    e.rkgy = t[1] == 'k';
    e.ruba = t[2] == 'u';
    e.r100 = t[3] == 'e';
    e.r90 = t[4] == 'a';
    e.r100ft = amount(r.r100ft);
    e.r90ft = amount(r.r90ft);
    e.afa = r.afa;
    // A number other than 1 selects the second date.
    e.erv = r.erv == 1 ? sample_oep_first_erv() : sample_oep_second_erv();
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace

std::span<const oep_entry> sample_oep() {
  // Built on the first call and kept until the program ends, so the returned span stays valid for
  // callers. The other lists below are held the same way.
  static const std::vector<oep_entry> entries = build();
  return entries;
}

// from_ymd gives an optional; it is dereferenced unchecked because the arguments are constants
// that form a real calendar day. The same holds for the second date, which must stay the later of
// the two.
Date sample_oep_first_erv() { return *Date::from_ymd(2024, 1, 1); }
Date sample_oep_second_erv() { return *Date::from_ymd(2024, 7, 1); }

std::span<const std::pair<std::string, std::string>> correction_types() {
  static const std::vector<std::pair<std::string, std::string>> types = [] {
    std::vector<std::pair<std::string, std::string>> v;
    // xkorrtip has the caption first and the code second; the pairs are turned round here because
    // write_pairs puts the first member into kod.
    for (const auto& [caption, code] : xkorrtip) v.emplace_back(code, caption);
    // Not taken from xkorrtip but appended after its entries, so it comes last in the list and in
    // the korrtip table.
    v.emplace_back("44", "Visszavonás");
    return v;
  }();
  return types;
}

std::span<const std::pair<std::string, std::string>> document_kinds() {
  // The codes are text, and their leading zero is part of them. write_pairs stores the rows in
  // this order.
  static const std::vector<std::pair<std::string, std::string>> kinds = {
      {"01", "Európai egészségbiztosítási kártya"},
      {"02", "EEK-t helyettesítő nyomtatvány"},
      {"03", "E-111 igazolás"},
      {"04", "E-112 / S2 előzetes engedély"},
      {"05", "E-106 / S1 biztosítotti igazolás"},
      {"06", "E-121 / S1 nyugdíjas igazolás"},
      {"07", "E-123 / DA1 üzemi baleset"},
      {"08", "Kétoldalú egyezmény szerinti igazolás"},
  };
  return kinds;
}

std::span<const std::string> sample_bno_codes() {
  // Each code has five characters without a dot, and the list is in ascending order;
  // write_sample_bnotorzs appends the codes as they stand here.
  static const std::vector<std::string> codes = {
      "M0590", "M0690", "M1500", "M1510", "M1590", "M1600", "M1610", "M1690",
      "M1700", "M1710", "M1790", "M1900", "M1990", "M4500", "M4700", "M4710",
      "M4780", "M4790", "M4800", "M5100", "M5120", "M5310", "M5410", "M5420",
      "M5430", "M5440", "M5450", "M5460", "M5480", "M5490", "M7500", "M7510",
      "M7540", "M7700", "M7910", "M7920", "M7970", "M8190"};
  return codes;
}

}  // namespace balnex::maintenance
