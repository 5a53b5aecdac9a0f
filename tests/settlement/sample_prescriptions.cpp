/*
 * Builds the sample prescriptions in memory, together with the March 2024 context they are turned
 * into lines under, and gives tests a binary file reader and a private scratch folder. A new
 * object is built on each call, so a test can change its copy without touching another test.
 * fixture() goes through read_file(), which means expected and produced bytes are compared after
 * the same kind of read.
 */
#include "sample_prescriptions.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace balnex::settlement::testing {

// The result of from_ymd is dereferenced unchecked, so the arguments must form a real calendar
// date.
Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

line_context march_2024(bool pecset6) {
  return {"204749", ymd(2024, 3, 1), ymd(2024, 3, 31), pecset6, "00"};
}

prescription normal_with_reversal() {
  prescription rx;
  rx_header& h = rx.header;
  h.sorszam = "     1";
  h.orvos = "123401234567890123";
  h.pecset = "1234512";
  h.fdat = ymd(2024, 2, 20);
  h.bdat = ymd(2024, 3, 1);
  h.taj = "123456788";
  h.szuldat = ymd(1950, 6, 15);
  h.bno = "M5410";
  h.antsz = "AB12CD34E";
  h.naplo = "AB12345678";
  h.jog = 1;
  h.forghely = "3001";
  h.hely = "N";
  rx.items.push_back({"211111120", 1, 10, {{ymd(2024, 3, 5), 1500, 1200, 1000, 0, "50", "27"}}});
  // Quantity 0: no line, although a row is there.
  rx.items.push_back({"211111130", 0, 5, {{ymd(2024, 3, 5), 900, 900, 800, 0, "050", "27"}}});
  // Quantity -1 on the article of the first item, dated one day after its row, makes this the
  // reversal.
  rx.items.push_back({"211111120", -1, 0, {{ymd(2024, 3, 6), 1500, 1200, 1000, 0, "050", "27"}}});
  return rx;
}

prescription foreign_public_care() {
  prescription rx;
  rx_header& h = rx.header;
  h.sorszam = "     2";
  h.orvos = "123471234567890123";
  h.pecset = "65432101";
  h.fdat = ymd(2024, 3, 2);
  h.bdat = ymd(2024, 3, 4);
  h.taj = "AT12345";
  h.szuldat = ymd(1980, 1, 1);
  h.kgyszam = "12345";
  h.bno = "x123";
  h.antsz = "ZZ99YY88X";
  h.naplo = "CD1234";
  h.jog = 3;
  h.forghely = "3002";
  h.orszag = "999";
  h.nyomtip = "07";
  h.szpecs = "54321";
  h.szjdat = "5";
  h.hely = "I";
  rx.items.push_back({"211112310", 1, 0, {{ymd(2024, 3, 10), 2000, 2000, 1700, 300, "NT", "TAM"}}});
  return rx;
}

prescription withdrawal() {
  prescription rx;
  rx_header& h = rx.header;
  h.sorszam = "     3";
  h.orvos = "123401234567890124";
  h.pecset = "1234512";
  h.fdat = ymd(2024, 1, 10);
  h.bdat = ymd(2024, 1, 15);
  h.taj = "123456788";
  h.szuldat = ymd(1950, 6, 15);
  h.bno = "M5410";
  h.antsz = "AB12CD34E";
  h.naplo = "AB12345678";
  h.jog = 1;
  h.korr = "44";
  h.forghely = "3001";
  // One item of quantity 1 carries two rows here, both dated before the period of march_2024().
  rx.items.push_back({"211111120",
                      1,
                      10,
                      {{ymd(2024, 1, 20), 1500, 1200, 1000, 0, "050", "27"},
                       {ymd(2024, 1, 21), 1500, 1200, 1000, 0, "050", "27"}}});
  rx.items.push_back({"211111130", 1, 1, {{ymd(2024, 1, 22), 900, 900, 800, 0, "050", "27"}}});
  return rx;
}

std::string read_file(const std::filesystem::path& path) {
  // Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
  // string, not an exception.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fixture(const std::string& name) {
  return read_file(std::filesystem::path(BALNEX_FIXTURES) / "settlement" / name);
}

temp_folder::temp_folder() {
  // The process id keeps test processes running side by side apart, and the counter keeps folders
  // within one process apart: the first ends in -0, the next in -1.
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("balnex-settlement-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // A process id can come round again, so leftovers under the same name are removed before the
  // folder is made.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

temp_folder::~temp_folder() {
  // The overload with an error code does not throw on a file system error, which would end the
  // program if it left a destructor.
  std::error_code ignored;  // clean-up of a test folder
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace balnex::settlement::testing
