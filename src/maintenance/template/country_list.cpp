/*
 * Joins the country codes and English names of a JSON file with the translations of a catalogue,
 * makes each name fit the code page and sorts the result. hungarian_country_list drives the steps;
 * fit_to_1250 can also be used alone and relies on a round trip through the code page to test each
 * character.
 */
#include "maintenance/template/country_list.h"

#include <unicode/normalizer2.h>
#include <unicode/ucol.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "maintenance/template/flat_json.h"
#include "maintenance/template/mo_catalogue.h"
#include "routines/codepage.h"
#include "routines/utf8.h"

namespace balnex::maintenance {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot be opened");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool in_1250(std::string_view one_char) {
  // A character the code page lacks turns into a zero byte and does not come back equal: "ő"
  // returns as itself, "ã" does not.
  return to_utf8(from_utf8(one_char, code_page::cp1250, '\0'), code_page::cp1250) == one_char;
}

// The first character of the canonical decomposition, when it differs.
std::string base_letter(char32_t cp) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) return {};
  icu::UnicodeString decomposed;
  // False means the character has no decomposition; the empty result then leads to "?" in
  // fit_to_1250.
  if (!nfd->getDecomposition(static_cast<UChar32>(cp), decomposed) || decomposed.isEmpty()) {
    return {};
  }
  std::string out;
  utf8_append(out, static_cast<char32_t>(decomposed.char32At(0)));
  return out;
}

struct collator_closer {
  void operator()(UCollator* c) const { ucol_close(c); }
};

// Comparing bytes would put "Á" after "Z", hence the collator. Names that compare equal keep the
// order of the source file.
void sort_hungarian(std::vector<country>& list) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCollator, collator_closer> coll(ucol_open("hu", &status));
  if (U_FAILURE(status)) throw std::runtime_error("the Hungarian collation is not available");
  std::stable_sort(list.begin(), list.end(), [&](const country& a, const country& b) {
    UErrorCode s = U_ZERO_ERROR;
    return ucol_strcollUTF8(coll.get(), a.name.data(), int32_t(a.name.size()), b.name.data(),
                            int32_t(b.name.size()), &s) == UCOL_LESS;
  });
}

}  // namespace

std::string fit_to_1250(std::string_view utf8) {
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const utf8_char c = utf8_decode_at(utf8, pos);
    const std::string_view one = utf8.substr(pos, c.size);
    // The loop head has no step of its own; the position moves on by the decoded size, also for
    // malformed input.
    pos += c.size;
    if (!c.malformed && in_1250(one)) {
      out += one;
      continue;
    }
    const std::string base = c.malformed ? std::string() : base_letter(c.code_point);
    // "Å" decomposes to "A" and a ring, so "A" is written; "ø" has no decomposition and becomes
    // "?".
    out += (!base.empty() && in_1250(base)) ? base : "?";
  }
  return out;
}

std::vector<country> hungarian_country_list(const country_sources& sources) {
  const mo_catalogue hungarian = mo_catalogue::read(sources.hungarian);
  std::vector<country> list;
  for (const flat_object& entry : flat_json_objects(read_file(sources.codes))) {
    const auto code = entry.find("numeric");
    const auto name = entry.find("name");
    // An entry lacking either field is skipped, not treated as an error.
    if (code == entry.end() || name == entry.end()) continue;
    // The English name is the key into the translations.
    const std::optional<std::string> translated = hungarian.find(name->second);
    list.push_back({code->second, fit_to_1250(translated.value_or(name->second))});
  }
  if (list.empty()) throw std::runtime_error(sources.codes.string() + ": no country found");
  // Sorted after the fitting, so the order follows the names as they are kept.
  sort_hungarian(list);
  return list;
}

}  // namespace balnex::maintenance
