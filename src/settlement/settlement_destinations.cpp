/*
 * Writes the header and data tables as a pair of files, for the run itself and for the e-report,
 * and makes the C: copies from the files just written, not from the tables. Both uses need a
 * period part before they touch a folder. Refusals arrive as std::system_error, which also covers
 * the filesystem_error thrown while copying, and become a message; other exceptions pass through.
 */
#include "settlement/settlement_destinations.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/case_insensitive_paths.h"
#include "settlement/fund_files.h"
#include "settlement/write_refusal.h"
#include "store/table/table.h"

namespace balnex::settlement {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view run_failed = "Sikertelen TB. elszámolás készítés!";

// Takes the reason from errno, so call it straight after the failed open or read, before another
// call can change it.
[[noreturn]] void cannot_read(const fs::path& path) {
  throw fs::filesystem_error("cannot read", path, std::error_code(errno, std::generic_category()));
}

void copy_atomically(const fs::path& from, const fs::path& to) {
  const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) cannot_read(from);
  // Closes the descriptor on every way out of the function, also when a read or write throws.
  struct closer {
    int fd;
    ~closer() { ::close(fd); }
  } closing{fd};
  platform::atomic_file file(to);
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal broke off the read before any byte came, so it is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) cannot_read(from);
    if (n == 0) break;
    file.write({buf, static_cast<std::size_t>(n)});
  }
  // Reached only when the whole source has been read; an exception in the loop skips the commit.
  file.commit();
}

// The C: copies: every old fej*.txt and frg*.txt goes first.
void copy_to_c(const fs::path& c_root, std::string_view period, const written_files& files) {
  // The deletion must come before the copies, because new names such as Fej03401.txt match these
  // patterns too.
  for (const char* pattern : {"fej*.txt", "frg*.txt"})
    for (const fs::path& old : platform::list_matching(c_root, pattern)) fs::remove(old);
  const file_pair c = c_root_names(period);
  copy_atomically(files.header, platform::resolve_case(c_root / c.header));
  copy_atomically(files.data, platform::resolve_case(c_root / c.data));
}

}  // namespace

written_files write_settlement_files(const fs::path& folder, const file_pair& names,
                                     store::table& tbfej, store::table& tbforg,
                                     progress_sink& progress) {
  const written_files out{platform::resolve_case(folder / names.header),
                          platform::resolve_case(folder / names.data)};
  {
    // The block closes this progress display before the data file opens its own.
    progress_scope shown(progress, copy_title, out.header.string());
    write_table_file(out.header, tbfej);
  }
  {
    progress_scope shown(progress, copy_title, out.data.string());
    write_table_file(out.data, tbforg);
  }
  return out;
}

std::optional<written_files> write_run_files(const run_destinations& where, store::table& tbfej,
                                             store::table& tbforg, message_box& box) {
  const std::optional<std::string> period = period_part(where.tbdb, where.datum1, where.datum2);
  if (!period) return std::nullopt;
  written_files files;
  try {
    // Both files must stand in tb_path before C: is touched, since the copies are read from them.
    files = write_settlement_files(where.tb_path, tb_path_names(*period), tbfej, tbforg);
  } catch (const std::system_error& refusal) {
    show_refused_write(box, run_failed, refusal);
    return std::nullopt;
  }
  if (where.c_root) {
    try {
      copy_to_c(*where.c_root, *period, files);
    } catch (const std::system_error& refusal) {
      show_refused_write(box, run_failed, refusal);  // the tb_path files stand
    }
  }
  return files;
}

bool e_lemez(const run_destinations& period, const fs::path& tbutv, store::table& tbfej,
             store::table& tbforg, message_box& box, const std::function<void()>& store_serial,
             progress_sink& progress) {
  const std::optional<std::string> part = period_part(period.tbdb, period.datum1, period.datum2);
  if (!part) {
    box.show(period_letter_error(period.tbdb));
    return false;
  }
  const file_pair names = e_report_names(*part);
  try {
    write_settlement_files(tbutv, names, tbfej, tbforg, progress);
  } catch (const std::system_error& refusal) {
    // The window closes after this; the serial stays.
    show_refused_write(box, run_failed, refusal);
    return false;
  }
  // Both names must be found in the folder before the serial is stored. A throwing store_serial is
  // outside the try above, so it reaches the caller and no success message is shown.
  if (platform::find_existing(tbutv / names.header) &&
      platform::find_existing(tbutv / names.data)) {
    store_serial();
    box.show({"Sikeres TB. elszámolás készítés!", "", mb_icon::exclamation, mb_buttons::ok, 1});
    return true;
  }
  box.show({std::string(run_failed), "", mb_icon::stop, mb_buttons::ok, 1});
  return false;
}

}  // namespace balnex::settlement
