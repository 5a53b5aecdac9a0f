// The temporary places of installations: unique to the process, and the
// leftovers of killed installations removed by the next one, while the
// places of running installations (here or on another machine) stay.
#include "maintenance/install/building_place.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;

// The host part of a place's token: ".balnex.<host>_<pid>_<n>.installing".
std::string host_of(const fs::path& place) {
  const std::string name = place.filename().string();
  const std::size_t start = name.find('.', 1) + 1;
  return name.substr(start, name.find('_', start) - start);
}

TEST(building_place, is_unique_and_removes_only_the_leftovers_of_dead_installations) {
  balnex::testing::temp_folder dir;
  const fs::path target = dir.path() / "balnex";

  const building_place running(target);
  fs::create_directory(running.path());
  const std::string host = host_of(running.path());

  // An installation killed while it built: its process is gone.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* place = new building_place(target);  // never destroyed, as in a kill
    fs::create_directory(place->path());
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
  const fs::path older = dir.path() / ".balnex.installing";
  const fs::path elsewhere = dir.path() / ".balnex.otherhost_1_2-0.installing";
  const fs::path other_name = dir.path() / ".balnex.dbf.installing";
  for (const fs::path& p : {older, elsewhere, other_name}) fs::create_directory(p);
  std::vector<fs::path> before;
  for (const auto& e : fs::directory_iterator(dir.path())) before.push_back(e.path());
  ASSERT_EQ(before.size(), 5u);

  {
    const building_place next(target);
    EXPECT_NE(next.path(), running.path());
    EXPECT_EQ(host_of(next.path()), host);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path()))
      left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".balnex.dbf.installing",
                                              ".balnex.otherhost_1_2-0.installing",
                                              running.path().filename().string()}));
    fs::create_directory(next.path());
  }
  // A place goes with its object when the rename did not take it.
  std::size_t count = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) count += e.is_directory();
  EXPECT_EQ(count, 3u);
}

}  // namespace
}  // namespace balnex::maintenance
