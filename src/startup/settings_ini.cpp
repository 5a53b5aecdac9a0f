/*
 * Start-up takes its on/off switches from the settings file into the environment, and adds a
 * default EIFE line when that key has no value. settings_file gives the path the two reading
 * functions work on, and a write that fails is raised as a program_error.
 */
#include "startup/settings_ini.h"

#include <fstream>
#include <string>
#include <system_error>

#include "platform/case_insensitive_paths.h"
#include "routines/program_error.h"
#include "routines/settings_file.h"
#include "startup/error_info.h"

namespace balnex {
namespace {

constexpr std::string_view eife_line = "EIFE=N\r\n";

bool is_on(const std::filesystem::path& ini, std::string_view key) {
  return GETINI(ini, key) == "I";
}

[[noreturn]] void cannot_write(const std::filesystem::path& ini) {
  throw program_error(error_number::file_access, "A fájl nem írható: " + ini.string(),
                      "FWRITE(balnex.ini, \"EIFE=N\")");
}

void write_eife_line(const std::filesystem::path& ini) {
  std::error_code ec;
  const bool present = std::filesystem::exists(ini, ec);
  if (!present) {
    std::ofstream out(ini, std::ios::binary);
    out << eife_line;
    // A failed open or write leaves the stream in a failed state, so this one test after the flush
    // covers them too.
    if (!out.flush()) cannot_write(ini);
    return;
  }
  std::fstream file(ini, std::ios::binary | std::ios::in | std::ios::out);
  if (!file) cannot_write(ini);
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  std::streamoff at = size;
  std::string text(eife_line);
  // The last one or two bytes decide how the line joins on. A file ending in A=1 gives last = '1',
  // so CR LF goes in front; an empty file gets the line at offset 0.
  if (size > 0) {
    char tail[2] = {0, 0};
    const std::streamoff from = size >= 2 ? size - 2 : 0;
    file.seekg(from);
    file.read(tail, size - from);
    const char last = tail[size - from - 1];
    const bool closing_crlf = size >= 2 && tail[0] == '\r' && last == '\n';
    if (last == '\x1A' || closing_crlf)
      at = size - 1;
    else
      text = "\r\n" + text;
  }
  file.clear();
  // A file stream needs a seek between reading and writing.
  file.seekp(at);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!file.flush()) cannot_write(ini);
}

}  // namespace

std::filesystem::path settings_file(const std::filesystem::path& program_folder) {
  return platform::resolve_case(program_folder / settings_file_name);
}

void read_switches(environment& env, const std::filesystem::path& ini) {
  env.tbcd = is_on(ini, "tbcd");
  env.csoportos = is_on(ini, "csoportos");
  env.tbcre = is_on(ini, "tbcre");
}

void read_or_write_eife(environment& env, const std::filesystem::path& ini) {
  const std::string value = GETINI(ini, "EIFE");
  env.eife = value == "I";
  if (value.empty()) write_eife_line(ini);
}

}  // namespace balnex
