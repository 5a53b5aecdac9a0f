// The check, when a container is opened, that its folder gives the locks
// several desks need: mounts known to keep locks or caches to themselves,
// a file system without locks, and one whose locks do not hold.
#include "store/file/lock_probe.h"

#include <gtest/gtest.h>

#include "store/container/container.h"
#include "store/file/memory_vfs.h"
#include "store/file/share_mounts.h"
#include "support/lockless_vfs.h"

namespace balnex::store {
namespace {

TEST(share_mounts, mounts_that_keep_locks_or_caches_to_themselves_are_named) {
  const std::string ext4 = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
  const struct {
    std::string line;
    const char* folder;
    const char* problem;  // "" when the mount is fine
  } cases[] = {
      {"40 22 0:50 / /mnt/fürdő rw,relatime - cifs //srv/adat rw,vers=3.1.1,cache=strict,"
       "nobrl,actimeo=1",
       "/mnt/fürdő/D123456", "has nobrl"},
      {"40 22 0:50 / /mnt/adat rw,relatime - cifs //srv/adat rw,vers=3.1.1,cache=loose",
       "/mnt/adat/D123456", "has cache=loose"},
      {"40 22 0:50 / /mnt/adat rw,relatime - smb3 //srv/adat rw,cache=strict", "/mnt/adat", ""},
      {"41 22 0:51 / /srv/nfs rw - nfs srv:/adat rw,vers=3,nolock,noac,proto=tcp",
       "/srv/nfs/D1", "has nolock"},
      {"41 22 0:51 / /srv/nfs rw - nfs4 srv:/adat rw,vers=4.2,local_lock=posix,noac",
       "/srv/nfs/D1", "has local_lock=posix"},
      {"41 22 0:51 / /srv/nfs rw - nfs4 srv:/adat rw,vers=4.2,local_lock=none", "/srv/nfs/D1",
       "mount it with noac"},
      {"41 22 0:51 / /srv/nfs rw - nfs4 srv:/adat rw,vers=4.2,local_lock=none,noac",
       "/srv/nfs/D1", ""},
      {"41 22 0:51 / /srv/nfs rw - nfs srv:/adat rw,acregmin=0,acregmax=0,acdirmin=0",
       "/srv/nfs/D1", ""},
      // The folder lies on the deepest mount above it, and not on a mount
      // of a similar name.
      {"41 22 0:51 / /srv/nfs rw - nfs4 srv:/adat rw,local_lock=all", "/srv/nfs2/D1", ""},
      {"42 22 0:52 / /mnt/a\\040b rw - cifs //srv/x rw,nobrl", "/mnt/a b/D1", "has nobrl"},
  };
  for (const auto& c : cases) {
    const auto problem = mount_lock_problem(ext4 + c.line + "\n", c.folder);
    if (std::string(c.problem).empty()) {
      EXPECT_FALSE(problem) << c.line << ": " << problem.value_or("");
    } else {
      ASSERT_TRUE(problem) << c.line;
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    }
  }
  EXPECT_FALSE(mount_lock_problem(ext4, "/home/kasszás/D123456"));
}

TEST(lock_probe, a_folder_without_working_locks_is_refused_with_a_message_for_the_user) {
  const std::filesystem::path folder = "/prog/D123456";
  memory_vfs mem;
  container::create(mem, folder);
  EXPECT_NO_THROW(container::open(mem, folder));
  using testing::lockless_vfs;
  for (const auto how :
       {lockless_vfs::locks::refused_by_the_system, lockless_vfs::locks::not_enforced}) {
    lockless_vfs share(mem, how);
    try {
      container::open(share, folder);
      FAIL() << "a container opened without locks that hold";
    } catch (const lock_unsupported& e) {
      const message m = lock_unsupported_message(e);
      EXPECT_EQ(m.icon, mb_icon::stop);
      EXPECT_NE(m.text.find("A(z) /prog/D123456 mappa nem ad olyan fájlzárolást"),
                std::string::npos)
          << m.text;
      EXPECT_NE(m.text.find(e.why()), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace balnex::store
