// statement_fixture: a settlement-code folder (the master data tests'
// fixture) with prescriptions and their treatment occasions written as a
// test describes them, and the statements' tables opened as their windows
// open them. Header only: the window tests include it too.
#pragma once

#include <string>
#include <vector>

#include "masterdata/company/company_fixture.h"
#include "store/cursor/work_area.h"

namespace balnex::reports::testing {

using masterdata::testing::serial;
using masterdata::testing::ymd;

struct occasion {
  std::string cikk{};
  int ksor = 1;
  Date kdat{};
  Decimal tbft{};
  std::string afa = " 27";
  bool deleted = false;
};

struct prescription {
  int serial = 0;
  Date datum{};
  std::string orvos = "100000000000000001";
  std::string korr{};
  std::vector<occasion> occasions{};
  bool deleted = false;
};

class statement_fixture : public masterdata::testing::code_folder_fixture {
 public:
  statement_fixture() { add_company("Hévízi Gyógyfürdő Kft."); }

  void add_service(const std::string& cikk, const std::string& name) {
    with_table("cikkek", [&](store::cursor& c) {
      c.append_blank();
      c.replace_text("cikk", cikk);
      c.replace_text("cikknev", name);
    });
  }

  void add(const std::vector<prescription>& rows) {
    with_table("forg", [&](store::cursor& c) {
      for (const prescription& p : rows) {
        c.append_blank();
        c.replace_text("sorszam", serial(p.serial));
        c.replace_date("datum", p.datum);
        c.replace_text("orvos", p.orvos);
        c.replace_text("korr", p.korr);
        if (p.deleted) c.delete_record();
      }
    });
    with_table("forgdat", [&](store::cursor& c) {
      for (const prescription& p : rows)
        for (const occasion& o : p.occasions) {
          c.append_blank();
          c.replace_text("sorszam", serial(p.serial));
          c.replace_text("cikk", o.cikk);
          (void)c.replace_number("ksor", Decimal(o.ksor));
          c.replace_date("kdat", o.kdat);
          (void)c.replace_number("tbft", o.tbft);
          c.replace_text("afa", o.afa);
          if (o.deleted) c.delete_record();
        }
    });
  }

  // The tables under their own names (opened at the first call), as the
  // statements' windows open them.
  store::tagged_table& open(const std::string& name, const std::string& tag = {}) {
    if (store::work_area* open = areas->find(name)) return open->table();
    return areas->open({name, name, tag}).table();
  }
};

inline Decimal amount(const char* text) { return *Decimal::parse(text); }

}  // namespace balnex::reports::testing
