/*
 * Chooses a unique hidden name beside the final place and clears away what dead processes left
 * under such names. The constructor first scans the parent folder, then composes its own name
 * without creating anything; the destructor removes whatever still lies there. The name is written
 * in one function and taken apart in others, so its separators must stay in step.
 */
#include "maintenance/install/building_place.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view suffix = ".installing";

// Letters, digits and "-" only, so the token never holds a "." or "_".
std::string this_host() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "host";
  // A host called "pc_1.lan" becomes "pc-1-lan", which keeps "_" and "." free as separators.
  std::string out;
  for (const char* p = name; *p != '\0'; ++p)
    out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '-';
  return out.empty() ? "host" : out;
}

// The counter tells apart places made by one process, and the random seed tells apart processes
// that get the same pid one after another.
std::string new_token() {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  return this_host() + "_" + std::to_string(::getpid()) + "_" + std::to_string(seed) + "-" +
         std::to_string(counter.fetch_add(1));
}

bool alive(const std::string& pid_text) {
  try {
    std::size_t used = 0;
    const long pid = std::stol(pid_text, &used);
    if (used != pid_text.size() || pid <= 0) return false;
    // Signal 0 sends nothing and only asks whether the process exists. EPERM means it does, under
    // another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
  } catch (const std::exception&) {
    return false;
  }
}

// Whether a place named with `token` may be removed: no token (an older
// version's name), or a token of this machine whose process is gone.
bool leftover(std::string_view token) {
  if (token.empty()) return true;
  const std::size_t a = token.find('_');
  const std::size_t b = a == std::string_view::npos ? a : token.find('_', a + 1);
  if (b == std::string_view::npos) return false;  // not ours to judge
  if (token.substr(0, a) != this_host()) return false;
  // In "pc_4711_99-0" the separators are at 2 and 7, so the pid is the 4 characters from 3,
  // "4711".
  return !alive(std::string(token.substr(a + 1, b - a - 1)));
}

void remove_leftovers(const fs::path& final_place) {
  const std::string start = "." + final_place.filename().string();
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(final_place.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    // The length is tested first so that the subtraction cannot wrap and the prefix and suffix
    // cannot overlap.
    if (name.size() < start.size() + suffix.size() || name.rfind(start, 0) != 0 ||
        name.substr(name.size() - suffix.size()) != suffix)
      continue;
    std::string_view token(name);
    token.remove_prefix(start.size());
    token.remove_suffix(suffix.size());
    if (!token.empty()) {
      if (token.front() != '.') continue;  // the place of another name
      token.remove_prefix(1);
      // For the final name "app", the entry ".app.old.pc_7_1-0.installing" leaves "old.pc_7_1-0";
      // the extra dot shows it belongs to "app.old".
      if (token.find('.') != std::string_view::npos) continue;
    }
    if (leftover(token)) fs::remove_all(e.path());
  }
}

}  // namespace

building_place::building_place(const fs::path& final_place) {
  remove_leftovers(final_place);
  path_ = final_place.parent_path() /
          ("." + final_place.filename().string() + "." + new_token() + std::string(suffix));
}

building_place::~building_place() {
  // The error code keeps the destructor from throwing. A path already renamed away is no error for
  // remove_all.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace balnex::maintenance
