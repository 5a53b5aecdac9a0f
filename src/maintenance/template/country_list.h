// country_list: every country of ISO 3166-1 by its numeric code, with its
// Hungarian name, for the shared catalogue table orszag.
//
// The list comes from the system's iso-codes package: the codes and English
// names from its JSON file, the Hungarian names from its translation
// catalogue. Read when the installation template is generated, so the
// build needs no network. A country without a Hungarian translation keeps
// its English name (many names are the same in both). Names are made fit
// for code page 1250: a letter the code page lacks ("Å", "ã") loses its
// accent. The list is in Hungarian alphabetical order, the order in which
// the prescription form offers the countries.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace balnex::maintenance {

struct country {
  std::string code;  // three digits, "348" for Hungary
  std::string name;  // UTF-8
};

struct country_sources {
  std::filesystem::path codes = "/usr/share/iso-codes/json/iso_3166-1.json";
  std::filesystem::path hungarian = "/usr/share/locale/hu/LC_MESSAGES/iso_3166-1.mo";
};

// Throws std::runtime_error when a file is missing or unreadable, or when
// the list holds no country.
std::vector<country> hungarian_country_list(const country_sources& sources = {});

// The text with every character that code page 1250 lacks replaced by its
// base letter when it has one, else by "?".
std::string fit_to_1250(std::string_view utf8);

}  // namespace balnex::maintenance
