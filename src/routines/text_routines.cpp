/*
 * Trims, splits, counts and tests UTF-8 text, stepping by decoded characters so that an accented
 * letter counts once. The character-class tests share one walk, all_chars, which stops at the
 * first character that fails; several of them cut trailing blanks before it. The trimming
 * functions return views into the caller's text, so that text must outlive the result, while TOKEN
 * and STRZERO return strings of their own.
 */
#include "routines/text_routines.h"

#include <algorithm>

#include "routines/codepage.h"
#include "routines/utf8.h"

namespace balnex {
namespace {

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool contains_char(std::string_view set, char32_t c) {
  for (std::size_t pos = 0; pos < set.size();) {
    const utf8_char ch = utf8_decode_at(set, pos);
    if (ch.code_point == c) return true;
    pos += ch.size;
  }
  return false;
}

// True when every character of the text satisfies the test.
template <class Test>
bool all_chars(std::string_view text, Test test) {
  // An empty text never enters the loop and passes, so a caller that wants it refused has to test
  // for it first, as ALFANUM does.
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8_char ch = utf8_decode_at(text, pos);
    if (!test(ch.code_point)) return false;
    pos += ch.size;
  }
  return true;
}

}  // namespace

std::string_view trim_right(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == text.npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view trim_both(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == text.npos ? std::string_view{} : trim_right(text.substr(first));
}

std::string STRZERO(Decimal number, int width, int decimals) {
  std::string text(trim_both(number.to_field(std::max(width, 0), decimals)));
  // 12 at width 6 is trimmed to "12" and gets four zeros. The comparison also keeps the
  // subtraction from going below zero.
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
  return text;
}

int ATCOUNT(std::string_view sought, std::string_view searched) {
  if (sought.empty()) return 0;
  int count = 0;
  // A hit always lies inside the text because the sought string is not empty, so decoding at pos
  // is allowed.
  for (std::size_t pos = searched.find(sought); pos != searched.npos;
       pos = searched.find(sought, pos + utf8_decode_at(searched, pos).size))
    ++count;
  return count;
}

bool SZAM(std::string_view text, std::optional<int> length, std::string_view extra) {
  const auto accepted = [&](char32_t c) { return is_digit(c) || contains_char(extra, c); };
  if (!length) return all_chars(trim_right(text), accepted);
  if (*length <= 0) return true;
  const auto n = static_cast<std::size_t>(*length);
  const std::string_view head = utf8_substr(text, 0, n);
  // utf8_substr returns fewer than n characters when the text ends early, so the length has to be
  // compared as well.
  return utf8_length(head) == n && all_chars(head, accepted);
}

std::string TOKEN(std::string_view text, int start, int field, std::string_view separator) {
  std::string_view rest = trim_right(utf8_substr(text, start > 1 ? start - 1 : 0));
  if (rest.empty() || field <= 0) return {};
  std::string_view current;
  for (int i = 0; i < field; ++i) {
    // With no separator the whole rest is field 1 and later fields are empty.
    const auto at = separator.empty() ? rest.npos : rest.find(separator);
    current = at == rest.npos ? rest : rest.substr(0, at);
    rest.remove_prefix(current.size());
    // Whatever is left starts with the separator, which is dropped here. For "a;b" and field 2,
    // the first round leaves "b" and the second takes it.
    if (!rest.empty()) rest.remove_prefix(utf8_decode_at(rest, 0).size);
  }
  return std::string(current);
}

bool NEMSZAM(std::string_view text) { return !all_chars(trim_right(text), is_digit); }

bool ALFANUM(std::string_view text) {
  const std::string_view t = trim_right(text);
  if (t.empty()) return false;
  return all_chars(t, [](char32_t c) { return is_digit(c) || (c >= 'A' && c <= 'Z'); });
}

bool OEP_ALFANUM(std::string_view text) {
  return all_chars(text, [](char32_t c) {
    return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

int pecslen(std::string_view identifier) {
  const std::string_view fifth = utf8_substr(identifier, 4, 1);
  if (fifth.empty()) return 5;
  // The comparison is by code point, so a letter in fifth place also gives 6.
  return utf8_decode_at(fifth, 0).code_point > U'0' ? 6 : 5;
}

}  // namespace balnex
