#pragma once
#include <string>
#include <string_view>

// A decimal number reduced to its significant digits (no leading or trailing zeros)
// and the decimal exponent of the first of them, so texts in different notations
// can be compared digit for digit.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
  bool operator==(const DecimalDigits&) const = default;
};

// Reads a body written by the number format: digits with an optional point and an
// optional exponent "E+ddd". Returns false for anything else.
bool decimal_digits_of(std::string_view text, DecimalDigits& out);
