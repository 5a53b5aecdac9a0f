// installation_template: writes the installation template, the set of
// tables from which a new installation is made.
//
// The template is a program folder in miniature: the global settings table
// balnex.dbf, the maker's texts of the About box in nevjegy.ini
// (routines/maker_info.h), the shared catalogues in data/ (a sample fund
// catalogue, the correction types, the kinds of foreign entitlement
// documents and the countries), and the template code folder D000000 with
// the tables of an empty settlement code and its container. The Install
// window copies the code folder's tables into a new code folder and the
// settings table and nevjegy.ini into the new program folder; the build
// writes the template into its own folder, where tests and the demo
// installation find it. Every table is made from its schema definition,
// with its index tags.
//
// The template has no diagnosis list (data/bnotorzs.dbf), so the diagnosis
// check is off in an installation made from it; write_sample_bnotorzs makes
// one for tests.
#pragma once

#include <filesystem>
#include <string_view>

#include "maintenance/template/country_list.h"

namespace balnex::maintenance {

inline constexpr std::string_view template_code_folder = "D000000";
inline constexpr std::string_view data_folder_name = "data";

struct template_sources {
  country_sources countries;
};

// Writes the template into `folder` (created when missing). Tables already
// there are replaced, and a diagnosis list left from an earlier run is
// removed. The settings table's aktdir names the template code folder.
// Throws std::runtime_error (or store::store_error) when a source file is
// missing or a table cannot be written.
void write_template(const std::filesystem::path& folder, const template_sources& sources = {});

// The shared catalogues alone, into `data_folder` (created when missing).
void write_catalogues(const std::filesystem::path& data_folder,
                      const template_sources& sources = {});

// The tables of an empty settlement code into `code_folder` (created when
// missing): the core tables, ceg with one empty record and forg with the
// empty placeholder record, the settlement work tables, and the container.
void write_empty_code_folder(const std::filesystem::path& code_folder);

// A new container in the code folder (replacing one there) listing the
// folder's core tables, as start-up makes it. Throws store::store_error
// when the old container is open.
void write_container(const std::filesystem::path& code_folder);

// The sample diagnosis list as data_folder/bnotorzs.dbf with its tag.
void write_sample_bnotorzs(const std::filesystem::path& data_folder);

}  // namespace balnex::maintenance
