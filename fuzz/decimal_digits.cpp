/*
 * Splits a number's text into sign, significant digits and exponent, so that 0.5 and 5E-01 compare
 * equal.
 */
#include "fuzz/decimal_digits.hpp"

#include <cctype>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Requires a sign and at least one digit.
bool read_exponent(std::string_view text, int& exponent) {
  if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return false;
  int value = 0;
  for (char c : text.substr(1)) {
    // The limit is tested before multiplying, so value never passes 1000009 and int cannot
    // overflow.
    if (!is_digit(c) || value > 100000) return false;
    value = value * 10 + (c - '0');
  }
  exponent = text[0] == '-' ? -value : value;
  return true;
}

}  // namespace

bool decimal_digits_of(std::string_view text, DecimalDigits& out) {
  out = DecimalDigits{};
  if (!text.empty() && text[0] == '-') {
    out.negative = true;
    text.remove_prefix(1);
  }
  int written_exponent = 0;
  std::size_t e = text.find('E');
  if (e != std::string_view::npos) {
    if (!read_exponent(text.substr(e + 1), written_exponent)) return false;
    text = text.substr(0, e);
  }
  std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  std::string all = std::string(whole) + std::string(fraction);
  if (all.empty()) return false;
  for (char c : all)
    if (!is_digit(c)) return false;
  std::size_t first = all.find_first_not_of('0');
  // The sign is kept, so -0 and 0 compare as different.
  if (first == std::string::npos) return true;  // zero: no digits
  std::size_t last = all.find_last_not_of('0');
  out.digits = all.substr(first, last - first + 1);
  // Example: 0.00125E+02 has one whole digit and its first nonzero digit at index 3, so 2 + 1 - 1
  // - 3 gives -1, for 1.25 times 10 to the -1.
  out.exponent = written_exponent + static_cast<int>(whole.size()) - 1 - static_cast<int>(first);
  return true;
}
