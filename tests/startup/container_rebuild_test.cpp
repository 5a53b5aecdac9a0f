// The containers at start-up, on the store's own containers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "startup/store_container_service.h"
#include "startup_fixture.h"
#include "store/container/container.h"

namespace balnex::testing {
namespace {

namespace fs = std::filesystem;

// Opens the folder's container and returns its tables as strings such as "forg=forg.dbf". They are
// sorted, so a test can compare the whole list at once, whatever order the container gives them
// in.
std::vector<std::string> listed(const fs::path& folder) {
  auto c = store::container::open(store::posix_vfs(), folder);
  std::vector<std::string> names;
  for (const auto& e : c->tables()) names.push_back(e.name + "=" + e.path);
  std::sort(names.begin(), names.end());
  return names;
}

// Start-up over two code folders with the store's containers.
struct container_run {
  explicit container_run(program_folder& pf) : rig(pf), service(rig.files, nullptr) {}
  startup_end run() {
    auto s = rig.services();
    // The services are the rig's own except for the container service, where the store's real one
    // is passed. The sequence is kept in the rig, so it is still there after run() returns.
    rig.sequence = std::make_unique<startup_sequence>(
        rig.env, startup_services{s.program_folder, s.files, s.drives, s.clock, s.box, s.ui,
                                  service, false});
    return rig.sequence->run();
  }
  // Must stay declared before service: members are built in the order of declaration, and service
  // is built from rig.files.
  startup_rig rig;
  store_container_service service;
};

TEST(startup_containers, every_code_folder_gets_one_listing_its_core_tables) {
  program_folder pf;
  pf.make_balnex("D123456");
  pf.make_current_folder("D123456");
  pf.make_current_folder("D654321", {.code = "654321"});
  {
    // An old container listing a work table that must not stay in it.
    store::container::create(store::posix_vfs(), pf / "D654321");
    // The scope lets go of the old container before the start-up runs; one still in use makes it
    // throw, as the next test shows.
    auto old = store::container::open(store::posix_vfs(), pf / "D654321");
    old->add_table("tbhiba", "tbhiba.dbf");
  }
  // Read before the start-up, so only files that exist by now are compared afterwards and a newly
  // made container is not among them.
  std::map<std::string, std::string> tables_before;
  for (const auto& e : fs::directory_iterator(pf / "D123456")) {
    std::ifstream in(e.path(), std::ios::binary);
    tables_before[e.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  {
    // current() has to be checked inside the scope, since the service goes with run.
    container_run run(pf);
    ASSERT_EQ(run.run(), startup_end::open_menu);
    ASSERT_NE(run.service.current(), nullptr);
    EXPECT_EQ(run.service.current()->folder(), pf / "D123456");
    EXPECT_TRUE(run.service.current()->is_open());
  }
  // In sorted order, as listed() returns them. The work table is missing from the list, so the
  // comparison for D654321 also shows that its old entry is gone.
  const std::vector<std::string> six = {"ceg=ceg.dbf",           "cikkek=cikkek.dbf",
                                        "forg=forg.dbf",         "forgdat=forgdat.dbf",
                                        "forghely=forghely.dbf", "forgtet=forgtet.dbf"};
  EXPECT_EQ(listed(pf / "D123456"), six);
  EXPECT_EQ(listed(pf / "D654321"), six);
  // The current folder's tables are as they were; only the container is new.
  for (const auto& [name, bytes] : tables_before) {
    std::ifstream in(pf / "D123456" / name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << name;
  }
}

TEST(startup_containers, a_container_open_elsewhere_is_not_replaced) {
  program_folder pf;
  pf.make_balnex("D123456");
  pf.make_current_folder("D123456");
  store::container::create(store::posix_vfs(), pf / "D123456");
  // Another user of the folder has its container open.
  auto in_use = store::container::open(store::posix_vfs(), pf / "D123456");
  container_run run(pf);
  // The start-up gives up with an error, and the other user's container has to come through it
  // still open.
  EXPECT_THROW((void)run.run(), store::store_error);
  EXPECT_TRUE(in_use->is_open());
}

}  // namespace
}  // namespace balnex::testing
