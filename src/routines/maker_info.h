// maker_info: the maker's texts shown in the About box, and the file of
// the installation that holds them.
//
// They belong to the installation, not to the program: the program
// folder's nevjegy.ini (code page 1250, one key=value line each, ended by
// CR LF, read with GETINI) names the maker, the postal address, telephone,
// fax, e-mail and the technical support's telephone. The installation
// template carries one, and a new installation takes it over with the
// settings table. A text the file does not give is left out of the box; a
// missing name is the product's own team.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace balnex {

inline constexpr std::string_view maker_file_name = "nevjegy.ini";
inline constexpr std::string_view default_maker_name = "Aquivel fejlesztői csoport";

struct maker_info {
  std::string name{default_maker_name};
  std::string address;
  std::string phone;
  std::string fax;
  std::string email;
  std::string support_phone;

  // None of the contact texts is given.
  [[nodiscard]] bool no_contacts() const;
};

// The texts of a nevjegy.ini; the defaults for a missing file or key. Each
// value is trimmed and ends at its line, also in a file written with bare
// line feeds.
[[nodiscard]] maker_info read_maker_info(const std::filesystem::path& file);

// The bytes of a nevjegy.ini that read_maker_info reads back as `maker`.
[[nodiscard]] std::string maker_file_text(const maker_info& maker);

}  // namespace balnex
