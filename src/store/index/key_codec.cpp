/*
 * Turns numbers, dates and logicals into bytes that memcmp puts in value order, appended to
 * whatever the key already holds. Numeric input, text or scaled integer, is split into whole and
 * fraction digits; encode_digits strips the zeros that carry no value and encode_mantissa writes
 * the bytes. Because these paths meet, 1.50 from a text field and 15000 at four decimals give
 * identical keys. No error is reported: unreadable text becomes zero or the empty date.
 */
#include "store/index/key_codec.h"

#include <array>
#include <string>

namespace balnex::store {
namespace {

constexpr std::uint8_t negative_class = 0x7F;
constexpr std::uint8_t zero_class = 0x80;
constexpr std::uint8_t positive_class = 0x81;
// Complemented for a negative it becomes 0xFE, above every complemented pair (0x9A..0xFD), so
// -12.5 sorts before -12.
constexpr std::uint8_t digits_end = 0x01;  // below every digit pair (2..101)
constexpr int exponent_limit = 0x7E;       // keeps the exponent byte within 1..0xFD

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value 0.<mantissa> x 10^exponent, mantissa without leading or
// trailing zeros; an empty mantissa is zero.
void encode_mantissa(bool negative, std::string_view mantissa, int exponent, key_bytes& out) {
  if (mantissa.empty()) {
    out.push_back(zero_class);
    return;
  }
  if (exponent > exponent_limit) exponent = exponent_limit;
  if (exponent < -exponent_limit) exponent = -exponent_limit;
  // A larger magnitude means a smaller negative, so complementing reverses the order of exponent
  // and digits. 12.5 gives 81 82 0E 34 01, and -12.5 gives 7F 7D F1 CB FE.
  auto put = [&](std::uint8_t b) { out.push_back(negative ? std::uint8_t(0xFF - b) : b); };
  out.push_back(negative ? negative_class : positive_class);
  put(static_cast<std::uint8_t>(0x80 + exponent));
  for (std::size_t i = 0; i < mantissa.size(); i += 2) {
    int high = mantissa[i] - '0';
    // An odd last digit is paired with 0: mantissa 125 is written as 12 and 50, the same fraction.
    int low = i + 1 < mantissa.size() ? mantissa[i + 1] - '0' : 0;
    put(static_cast<std::uint8_t>(2 + high * 10 + low));
  }
  put(digits_end);
}

// Digits of the integer part and of the fraction, as written.
void encode_digits(bool negative, std::string_view whole, std::string_view fraction,
                   key_bytes& out) {
  std::size_t lead = whole.find_first_not_of('0');
  whole = lead == std::string_view::npos ? std::string_view{} : whole.substr(lead);
  std::size_t trail = fraction.find_last_not_of('0');
  fraction = trail == std::string_view::npos ? std::string_view{} : fraction.substr(0, trail + 1);

  std::array<char, 64> buffer{};
  std::size_t n = 0;
  int exponent = static_cast<int>(whole.size());
  if (whole.empty()) {
    std::size_t first = fraction.find_first_not_of('0');
    // Zero drops its sign here, so -0.00 and 0 share one key.
    if (first == std::string_view::npos) return encode_mantissa(false, {}, 0, out);
    // Zeros after the point lower the exponent: .005 becomes 0.5 x 10^-2, mantissa 5.
    exponent = -static_cast<int>(first);
    fraction = fraction.substr(first);
  }
  for (char c : whole)
    if (n < buffer.size()) buffer[n++] = c;
  for (char c : fraction)
    if (n < buffer.size()) buffer[n++] = c;
  while (n > 0 && buffer[n - 1] == '0') --n;  // a whole part ending in zeros
  encode_mantissa(negative, std::string_view(buffer.data(), n), exponent, out);
}

}  // namespace

void encode_number_text(std::string_view text, key_bytes& out) {
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skip_blanks();
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  skip_blanks();
  std::size_t whole_start = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  std::string_view whole = text.substr(whole_start, i - whole_start);
  std::string_view fraction;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    std::size_t start = ++i;
    while (i < text.size() && is_digit(text[i])) ++i;
    fraction = text.substr(start, i - start);
  }
  skip_blanks();
  // Leftover characters, as in "1 2", discard the digits already read.
  if (i != text.size()) return encode_mantissa(false, {}, 0, out);  // not a number: 0
  encode_digits(negative, whole, fraction, out);
}

void encode_scaled(std::int64_t units, int decimals, key_bytes& out) {
  bool negative = units < 0;
  // Magnitude as unsigned so that INT64_MIN survives.
  std::uint64_t magnitude = negative ? ~static_cast<std::uint64_t>(units) + 1 : static_cast<std::uint64_t>(units);
  std::string digits = std::to_string(magnitude);
  // Padding leaves at least one whole digit, so the split below cannot underflow: 5 at four
  // decimals becomes 00005, split into 0 and 0005. decimals must not be negative.
  if (digits.size() <= static_cast<std::size_t>(decimals))
    digits.insert(0, static_cast<std::size_t>(decimals) - digits.size() + 1, '0');
  std::string_view all(digits);
  std::size_t split = all.size() - static_cast<std::size_t>(decimals);
  encode_digits(negative, all.substr(0, split), all.substr(split), out);
}

void encode_number(Decimal value, key_bytes& out) {
  encode_scaled(value.units(), Decimal::scale_digits, out);
}

void encode_integer(std::int64_t value, key_bytes& out) { encode_scaled(value, 0, out); }

void encode_date_field(std::string_view text, key_bytes& out) {
  bool digits = text.size() == date_key_size;
  for (char c : text) digits = digits && is_digit(c);
  // Eight zeros count as empty, as blanks do. Only digits are checked, not the calendar, so month
  // 13 is kept as written.
  if (digits && text != "00000000") {
    for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
  } else {
    for (std::size_t i = 0; i < date_key_size; ++i) out.push_back(std::uint8_t{0});
  }
}

void encode_date(Date value, key_bytes& out) {
  // An empty view fails the length test, which yields the eight zero bytes.
  if (value.empty()) return encode_date_field({}, out);
  encode_date_field(value.to_yyyymmdd(), out);
}

void encode_logical_field(char b, key_bytes& out) {
  encode_logical(b == 'T' || b == 't' || b == 'Y' || b == 'y', out);
}

void encode_logical(bool value, key_bytes& out) { out.push_back(std::uint8_t(value ? 0x02 : 0x01)); }

}  // namespace balnex::store
