// The program's global state as one object: the paths, flags, texts and
// code lists that start-up sets and every part of the program may read.
//
// Start-up fills one environment and hands it (by reference) to the windows
// and rules it starts; nothing else creates one except tests. The system's
// own names are kept so that each value can be found by the name the rest
// of the program uses. Paths are kept as text, the folder separator being
// the system's ('/' here), with or without a trailing separator as noted.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "routines/date.h"

namespace balnex {

struct environment {
  // Texts fixed at build time.
  std::string verzio = "v3.11   2024.10.25";
  std::string fejlec = "Aquivel - Gyógyfürdő elszámolási rendszer v3.11   2024.10.25";
  std::string oepver = "QZ71";
  std::string swver = "02.00";

  // Folders. fokonyvtar and kurdir: the program folder without a trailing
  // separator; home_path, excel_path, tb_path, tbutv: with one.
  std::string fokonyvtar, kurdir, home_path, excel_path, tb_path;
  std::string aktualis, maktualis;  // current settlement-code folder, no trailing separator
  std::string tbutv;

  // The current settlement code and institution, plain.
  std::string ytbkod, tbkod, gyfnev, varos;
  std::string utsocikk;

  // Flags.
  bool pecset6 = false;
  bool vanbno = false;
  bool tbcd = false, csoportos = false, tbcre = false, eife = false;
  bool evan = false;
  bool ejelent_folder = false;  // the folder c:\ejelent exists: the menu shows the e-report button
  bool xejelent = false;
  bool egyceg = false;
  bool j_fejl = false;    // developer mode: never on in an installed copy
  bool menukilep = false;
  std::string arhivev;    // archive year, empty in normal operation

  Date uresdat;           // the empty date
  std::string coutdate;   // result slot of the calendar picker
  // m.cikk and m.cikknev: the service (or fund catalogue entry) the last
  // lookup answered, code and name, for the screen that opened it; blank
  // after a lookup left by Esc from its name column.
  std::string cikk, cikknev;
  std::string drvout = "  ";
  std::string cr = "\r", lf = "\n", crlf = "\r\n";
};

// The code lists, counted from 1 in the program's texts; index 0 here.
inline constexpr std::array<const char*, 5> xafa = {"TAM", "  5", " 20", " 25", " 27"};
inline constexpr std::array<const char*, 6> xjogcim = {
    "Normatív", "Honvédelem", "Közgyógy", "Üzemi baleset", "EÜ 100%", "EÜ 90%"};
inline constexpr std::array<const char*, 6> xjogcim2 = {"Norm", "Honv", "Kgy", "Üzem", "E100", "E90"};
inline constexpr std::array<const char*, 10> xtamsz = {"  0", " 50", " 70", " 85", " 90",
                                                       "100", " NT", "FIX", "TFX", "MFX"};
inline constexpr std::array<const char*, 3> xelszam = {"1", "2", "4"};
inline constexpr std::array<std::pair<const char*, const char*>, 2> xafakor = {
    {{"ÁFA körbe tartozó tevékenység", "00"}, {"Alanyi adómentes", "01"}}};
inline constexpr std::array<std::pair<const char*, const char*>, 3> xkorrtip = {
    {{"Készleteltérés miatt", "41"}, {"Önkorrekció miatt", "42"}, {"MEP jegyzőkönyv alapján", "43"}}};

}  // namespace balnex
