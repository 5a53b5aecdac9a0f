// A test report in the shape of the prescription list: two group levels
// (legal title, service), totals of a quantity and an amount, Hungarian
// letters everywhere, and enough rows for several pages.
//
//   Normatív / Gyógyvizes gyógymedence  140 rows of 1 x 10,00  -> 140, 1 400,00
//   Normatív / Iszappakolás               3 rows of 1 x 500,25 ->   3, 1 500,75
//   Normatív összesen                                          -> 143, 2 900,75
//   Közgyógy / Súlyfürdő   1 000,00 and 234,50                 ->   2, 1 234,50
//   Mindösszesen                                               -> 145, 4 135,25
//
// Serials "V00001" ... "V00145" are unique, so a test can see that every row
// is printed exactly once. The last row's remark is far too long for its
// column and ends in "VÉGE", which must not be printed.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "shell/report/report_layout.h"
#include "shell/report/vector_report_rows.h"

namespace balnex::test {

// Fields of the sample rows.
enum sample_field : std::size_t {
  f_jog,
  f_cikk,
  f_cikknev,
  f_sorszam,
  f_datum,
  f_taj,
  f_menny,
  f_ertek,
  f_megj,
  f_count
};

inline constexpr int sample_row_count = 145;
inline const std::string long_remark =
    "Hosszú megjegyzés, amely semmiképp sem fér el a keskeny hasábban VÉGE";

inline std::string sample_serial(int n) {
  std::string digits = std::to_string(n);
  return "V" + std::string(5 - digits.size(), '0') + digits;
}

inline report_layout sample_layout() {
  report_layout layout;
  layout.name = "probalista";
  layout.title = "Vényforgalom szolgáltatásonként";
  layout.subtitles = {"Időszak: 2024.10.01 - 2024.10.31", "Forgalmazói hely: mind"};
  layout.institution = "ÁRVÍZTŰRŐ GYÓGYFÜRDŐ Kft.";
  layout.print_date = *Date::from_ymd(2024, 10, 25);
  layout.columns = {
      text_column("Sorszám", f_sorszam, 8),
      date_column("Dátum", f_datum),
      text_column("TAJ", f_taj, 11),
      wide_text_column("Szolgáltatás", f_cikknev),
      text_column("Megjegyzés", f_megj, 12),
      number_column("Menny.", f_menny, 7, 0, true),
      number_column("Érték", f_ertek, 12, 2, true),
  };
  layout.groups = {group_by(f_jog, "Jogcím: %1", "%1 összesen:"),
                   group_by(f_cikk, "%1", "%1 összesen:")};
  layout.groups[1].name_field = f_cikknev;
  layout.closing_lines = {"Készítette: ......................"};
  return layout;
}

inline vector_report_rows sample_rows() {
  vector_report_rows rows(f_count);
  const Date day = *Date::from_ymd(2024, 10, 1);
  int serial = 0;
  auto add = [&](const char* jog, const char* cikk, const char* name, const char* amount,
                 std::string remark = {}) {
    ++serial;
    rows.add({std::string(jog), std::string(cikk), std::string(name), sample_serial(serial),
              day.add_days(serial % 30), std::string("123456788"), Decimal(1),
              *Decimal::parse(amount), std::move(remark)});
  };
  for (int i = 0; i < 140; ++i) add("Normatív", "110101001", "Gyógyvizes gyógymedence", "10");
  for (int i = 0; i < 3; ++i) add("Normatív", "110102002", "Iszappakolás", "500.25");
  add("Közgyógy", "110103003", "Súlyfürdő", "1000");
  add("Közgyógy", "110103003", "Súlyfürdő", "234.50", long_remark);
  return rows;
}

// Runs a poppler tool; nullopt when it cannot run or fails.
inline std::optional<QString> run_tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    return std::nullopt;
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace balnex::test
