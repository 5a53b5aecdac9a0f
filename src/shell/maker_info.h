// maker_info: the maker's texts shown in the About box. They belong to
// the installation: start-up fills them from the installation's settings;
// a text left empty is not shown. Qt-free.
#pragma once

#include <string>

namespace balnex::shell {

struct maker_info {
  std::string name = "Aquivel fejlesztői csoport";
  std::string address;
  std::string phone;
  std::string fax;
  std::string email;
  std::string support_phone;
};

}  // namespace balnex::shell
