// rx_company: a settlement code's folder in memory (its core tables and
// container, the container current) with forg, forgtet, forgdat and
// cikkek open under their names and tags, as the prescription form opens
// them; rows are added through small value structs and read back whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "prescriptions/admissibility.h"
#include "prescriptions/rx_tables.h"
#include "routines/date.h"
#include "routines/decimal.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"
#include "store/file/memory_vfs.h"

namespace balnex::prescriptions::testing {

inline Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

// A service with its current and previous price sets.
struct service_row {
  std::string cikk{}, cikknev = "Kádfürdő", kisz = "kezelés";
  Decimal far{}, tbar{}, tbft{}, r90ft{};
  std::string afa = " 27", tbsz = " 50";
  Decimal rfar{}, rtbar{}, rtbft{}, rr90ft{};
  std::string rafa = "  5", rtbsz = " 70";
  title_permissions permitted{};
};

struct header_row {
  int sorszam = 0;  // 0: a blank serial (the placeholder, a new record)
  Date datum{};
  std::string orvos{}, taj{}, forghely{};
  Date fdat{}, bdat{};
  int jog = 0;
};

// An occasion row as read back.
struct occasion_row {
  int ksor = 0;
  Date kdat;
  Decimal far, tbar, tbft, etbft, kvaft, terit;
  std::string afa, tbsz;
  int jog = 0;
};

class rx_company {
 public:
  rx_company();
  ~rx_company();
  rx_company(const rx_company&) = delete;
  rx_company& operator=(const rx_company&) = delete;

  store::work_areas& areas() { return *areas_; }
  store::transaction_engine& transactions() { return db_->transactions(); }
  rx_tables tables() { return rx_tables_of(*areas_); }
  store::tagged_table& forg() { return areas_->area("forg").table(); }
  store::tagged_table& forgtet() { return areas_->area("forgtet").table(); }
  store::tagged_table& forgdat() { return areas_->area("forgdat").table(); }

  void add_service(const service_row& s);
  std::uint32_t add_prescription(const header_row& h);
  std::uint32_t add_line(int sorszam, const std::string& cikk, int menny, int fmenny = 0);
  std::uint32_t add_occasion(int sorszam, const std::string& cikk, int ksor, Date kdat = {});

  // The rows of a line / prescription in stored order.
  std::vector<occasion_row> occasions(int sorszam, const std::string& cikk);
  std::vector<std::uint32_t> lines(int sorszam);

 private:
  store::memory_vfs fs_;
  std::unique_ptr<store::container> db_;
  std::unique_ptr<store::work_areas> areas_;
};

std::string serial(int n);  // "    42"

}  // namespace balnex::prescriptions::testing
