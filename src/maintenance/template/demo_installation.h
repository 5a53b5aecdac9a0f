// demo_installation: a ready installation made from the installation
// template, for trying the program out and for tests.
//
// It does what the Install window does for one invented institution and
// then what a user would do on the first days: the company record set up
// (two settlement periods a month, VAT scope, the last closed date the
// day before the period the run proposes, see demo_period(), so the menu
// opens without the first-use settings and "OK" settles at once),
// a few services taken over from the sample fund catalogue, the dispensing
// place "3000" and a handful of prescriptions with their lines and dated
// occasions, priced under the title Normatív. Everything in it is invented
// sample data.
#pragma once

#include <filesystem>
#include <string>

#include "routines/date.h"

namespace balnex::maintenance {

struct demo_institution {
  std::string code = "123456";  // settlement code: county 12, institution 3456
  std::string name = "Forrásliget Gyógyfürdő Kft. (minta)";
  std::string postcode = "8765";
  std::string town = "Forrásliget";
  std::string street = "Fürdő utca 12.";
};

struct demo_summary {
  std::filesystem::path code_folder;
  int services = 0;
  int prescriptions = 0;
};

// Makes the installation in `target` (created when missing) from the
// template written by write_template into `template_folder`; `today`
// decides the dates. Throws std::runtime_error when `target` already holds
// an installation (a balnex.dbf), so that no data is ever overwritten, or
// when the template is incomplete.
demo_summary make_demo_installation(const std::filesystem::path& template_folder,
                                    const std::filesystem::path& target, Date today,
                                    const demo_institution& institution = {});

}  // namespace balnex::maintenance
