// make_template: writes the installation template, or a demo installation
// made from it.
//
//   make_template <folder>                          the template into <folder>
//   make_template --demo <folder> [--template <t>] [--today yyyy.mm.dd]
//                                                   a demo installation into
//                                                   <folder>, from the template
//                                                   <t> (default: the folder
//                                                   "template" beside this program),
//                                                   dated as if made on the given
//                                                   day (default: today)
//
// The build runs the first form into its own folder; the run script runs the
// second on first use. Exit status 0 on success, 1 on failure, 2 on a wrong
// command line.
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/template/demo_installation.h"
#include "maintenance/template/installation_template.h"
#include "routines/date.h"

namespace {

namespace fs = std::filesystem;

int usage() {
  std::cerr << "usage: make_template <folder>\n"
               "       make_template --demo <folder> [--template <template folder>]"
               " [--today yyyy.mm.dd]\n";
  return 2;
}

balnex::Date local_today() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr) throw std::runtime_error("no local time");
  const auto date = balnex::Date::from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  if (!date) throw std::runtime_error("the local date is out of range");
  return *date;
}

fs::path default_template(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0);
  return self.parent_path() / "template";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  try {
    if (args.size() == 1 && !args[0].starts_with("--")) {
      balnex::maintenance::write_template(fs::path(args[0]));
      return 0;
    }
    if (args.size() >= 2 && args[0] == "--demo" && !args[1].starts_with("--")) {
      fs::path template_folder = default_template(argv[0]);
      std::optional<balnex::Date> today;
      for (std::size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return usage();
        if (args[i] == "--template") {
          template_folder = fs::path(args[i + 1]);
        } else if (args[i] == "--today") {
          today = balnex::Date::parse_text(args[i + 1]);
          if (!today || today->empty()) return usage();
        } else {
          return usage();
        }
      }
      const auto summary = balnex::maintenance::make_demo_installation(
          template_folder, fs::path(args[1]), today ? *today : local_today());
      std::cout << "demo installation: " << summary.code_folder.string() << ", "
                << summary.services << " services, " << summary.prescriptions
                << " prescriptions\n";
      return 0;
    }
    return usage();
  } catch (const std::exception& e) {
    std::cerr << "make_template: " << e.what() << '\n';
    return 1;
  }
}
