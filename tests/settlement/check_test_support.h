// What the data check and closing tests share (GoogleTest and Qt Test
// alike, so header only): fund files laid out in a folder, a folder whose
// entries cannot be changed (an outside failure that holds for root too),
// and a code folder with its container and a company record for closing.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "routines/date.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"
#include "support/temp_folder.h"

namespace balnex::settlement::check_testing {

namespace fs = std::filesystem;

inline Date day(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

inline std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string fund_fixture(const std::string& name) {
  return bytes_of(fs::path(BALNEX_FIXTURES) / "settlement" / name);
}

// While it lives, nothing in the folder can be added, removed or renamed
// (the file system's immutable flag; root is refused too). ok() is false
// where the file system has no such flag: the test then skips.
class frozen_folder {
 public:
  explicit frozen_folder(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY)) {
    int flags = 0;
    if (fd_ < 0 || ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return;
    flags |= FS_IMMUTABLE_FL;
    ok_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ~frozen_folder() {
    if (ok_) {
      int flags = 0;
      if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        (void)::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
      }
    }
    if (fd_ >= 0) ::close(fd_);
  }
  frozen_folder(const frozen_folder&) = delete;
  frozen_folder& operator=(const frozen_folder&) = delete;
  bool ok() const { return ok_; }

 private:
  int fd_;
  bool ok_ = false;
};

// A program folder with the code folder D123456: the six core tables in
// their container (current), a company record with `tbzar` and `tbdb`,
// and one session (work_areas) on it. A second desk is another
// code_session on the same folders.
struct code_session {
  code_session(const fs::path& program, const fs::path& folder) {
    db = store::container::open(store::posix_vfs(), folder);
    areas = std::make_unique<store::work_areas>(store::posix_vfs(), program);
    areas->set_current_container(db.get());
  }
  ~code_session() {
    areas.reset();
    db.reset();
  }
  std::unique_ptr<store::container> db;
  std::unique_ptr<store::work_areas> areas;
};

class code_folder {
 public:
  code_folder(Date tbzar, const std::string& tbdb) {
    fs::create_directory(folder);
    for (std::string_view name : store::container_tables()) {
      const auto& def = store::table_definition(name);
      store::create_table(store::posix_vfs(), store::table_file(folder, def), def);
    }
    store::container::create(store::posix_vfs(), folder);
    {
      auto db = store::container::open(store::posix_vfs(), folder);
      for (std::string_view name : store::container_tables())
        db->add_table(name, std::string(name) + ".dbf");
    }
    desk = std::make_unique<code_session>(program, folder);
    with_ceg([&](store::cursor& c) {
      c.append_blank();
      c.replace_text("tbdb", tbdb);
      c.replace_date("tbzar", tbzar);
    });
  }
  ~code_folder() { desk.reset(); }

  template <class Fn>
  void with_ceg(Fn&& fn, code_session* session = nullptr) {
    store::work_areas& a = *(session ? session : desk.get())->areas;
    store::work_area& area = a.open({"ceg", "fixture_ceg"});
    try {
      fn(area.pointer());
    } catch (...) {
      a.close("fixture_ceg");
      throw;
    }
    a.close("fixture_ceg");
  }

  Date tbzar(code_session* session = nullptr) {
    Date d;
    with_ceg([&](store::cursor& c) {
      c.go_top();
      d = c.date("tbzar").value_or(Date{});
    }, session);
    return d;
  }

  balnex::testing::temp_folder tmp;
  fs::path program = tmp.path();
  fs::path folder = tmp.path() / "D123456";
  std::unique_ptr<code_session> desk;
};

}  // namespace balnex::settlement::check_testing
