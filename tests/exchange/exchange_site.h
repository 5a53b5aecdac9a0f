// exchange_site: an installation of the code that exchanges prescriptions,
// in a folder of the real file system (program folder with AKFOG, code
// folder D204749 with its tables and container, the container current),
// with forg, forgtet and forgdat open for exclusive use and ceg open, as
// the exchange windows open them. Rows go in through small value structs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "routines/date.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"

namespace balnex::exchange::testing {

inline Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

struct rx_row {
  int sorszam = 0;
  Date datum{};
  std::string orvos{};
  std::string taj = "123456788";
};

class exchange_site {
 public:
  explicit exchange_site(std::filesystem::path program_folder);
  // Opens an installation made earlier (another process's).
  enum attach_tag { attach_only };
  exchange_site(std::filesystem::path program_folder, attach_tag);
  ~exchange_site();
  exchange_site(const exchange_site&) = delete;
  exchange_site& operator=(const exchange_site&) = delete;

  const std::filesystem::path& program_folder() const { return program_; }
  std::filesystem::path akfog() const { return program_ / "AKFOG"; }
  store::work_areas& areas() { return *areas_; }
  store::container& db() { return *db_; }
  store::tagged_table& table(std::string_view alias) { return areas_->area(alias).table(); }

  std::uint32_t add_prescription(const rx_row& r);
  std::uint32_t add_item(int sorszam, const std::string& cikk, int menny = 1);
  std::uint32_t add_occasion(int sorszam, const std::string& cikk, int ksor);
  // Opens the three tables and ceg again (after a test closed them).
  void reopen();
  void close();

  // "sorszam|rcpsor|orvos" per visible forg row in record order; the
  // serial alone per visible row of forgtet / forgdat.
  std::vector<std::string> prescriptions();
  std::vector<std::string> serials(std::string_view alias);
  Date company_date(std::string_view field);

 private:
  std::filesystem::path program_, code_;
  std::unique_ptr<store::container> db_;
  std::unique_ptr<store::work_areas> areas_;
};

std::string serial(int n);  // "    42"

}  // namespace balnex::exchange::testing
