#include "routines/settings_file.h"

#include <fstream>

#include "routines/codepage.h"

namespace balnex {
namespace {

constexpr std::size_t bytes_read = 1000;

// Capital of a code-page-1250 byte; the text keeps its length, so a find in
// the capitals is a find in the original.
char upper1250(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
  switch (b) {
    case 0x9A:
    case 0x9C:
    case 0x9D:
    case 0x9E:
    case 0x9F:  // š ś ť ž ź
      return static_cast<char>(b - 0x10);
    case 0xB3:
      return '\xA3';  // ł
    case 0xB9:
      return '\xA5';  // ą
    case 0xBA:
      return '\xAA';  // ş
    case 0xBE:
      return '\xBC';  // ľ
    case 0xBF:
      return '\xAF';  // ż
    default:
      break;
  }
  if (b >= 0xE0 && b != 0xF7 && b != 0xFF) return static_cast<char>(b - 0x20);
  return c;
}

std::string upper(std::string text) {
  for (char& c : text) c = upper1250(c);
  return text;
}

}  // namespace

std::string GETINI(const std::filesystem::path& ini_file, std::string_view key) {
  std::ifstream in(ini_file, std::ios::binary);
  if (!in) return "";
  std::string head(bytes_read, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));

  const std::string sought = upper(from_utf8(key, code_page::cp1250)) + "=";
  const auto at = upper(head).find(sought);
  if (at == std::string::npos) return "";
  const auto begin = at + sought.size();
  const auto end = head.find('\r', begin);
  return to_utf8(std::string_view(head).substr(begin, end == std::string::npos ? end : end - begin),
                 code_page::cp1250);
}

}  // namespace balnex
