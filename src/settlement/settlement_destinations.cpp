#include "settlement/settlement_destinations.h"

#include <system_error>

#include "platform/case_insensitive_paths.h"
#include "settlement/fund_files.h"
#include "store/table/table.h"

namespace balnex::settlement {
namespace {

namespace fs = std::filesystem;

std::string read_whole(const fs::path& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw std::system_error(EIO, std::generic_category(), "cannot read " + path.string());
  return bytes;
}

void copy_atomically(const fs::path& from, const fs::path& to) {
  write_file_atomically(to, read_whole(from));
}

}  // namespace

written_files write_settlement_files(const fs::path& folder, const file_pair& names,
                                     store::table& tbfej, store::table& tbforg,
                                     progress_sink& progress) {
  const written_files out{platform::resolve_case(folder / names.header),
                          platform::resolve_case(folder / names.data)};
  {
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
                                             store::table& tbforg) {
  const std::optional<std::string> period = period_part(where.tbdb, where.datum1, where.datum2);
  if (!period) return std::nullopt;
  const written_files files =
      write_settlement_files(where.tb_path, tb_path_names(*period), tbfej, tbforg);
  if (where.c_root) {
    for (const char* pattern : {"fej*.txt", "frg*.txt"})
      for (const fs::path& old : platform::list_matching(*where.c_root, pattern)) fs::remove(old);
    const file_pair c = c_root_names(*period);
    copy_atomically(files.header, *where.c_root / c.header);
    copy_atomically(files.data, *where.c_root / c.data);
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
  bool written = true;
  try {
    write_settlement_files(tbutv, names, tbfej, tbforg, progress);
  } catch (const std::system_error&) {
    // The folder or disk refused: the user is told the e-report failed,
    // the serial stays, and the window closes.
    written = false;
  }
  if (written && platform::find_existing(tbutv / names.header) &&
      platform::find_existing(tbutv / names.data)) {
    store_serial();
    box.show({"Sikeres TB. elszámolás készítés!", "", mb_icon::exclamation, mb_buttons::ok, 1});
    return true;
  }
  box.show({"Sikertelen TB. elszámolás készítés!", "", mb_icon::stop, mb_buttons::ok, 1});
  return false;
}

}  // namespace balnex::settlement
