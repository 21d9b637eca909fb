#include "console/numbers/number_reader.hpp"

#include <cstdint>

#include "console/numbers/big_unsigned.hpp"

namespace console {
namespace {

constexpr int max_digits = 18;
constexpr int max_exponent = 324;
constexpr int max_scale = 306;
constexpr unsigned no_digit = 99;

// Reading past the end meets a character that fits nothing.
struct Cursor {
  std::string_view text;
  std::size_t at;

  char peek() const { return at < text.size() ? text[at] : '\0'; }
  bool take(char wanted) {
    if (peek() != wanted) return false;
    ++at;
    return true;
  }
};

unsigned digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 10);
  return no_digit;
}

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

unsigned radix_base(Cursor& cursor) {
  switch (cursor.peek()) {
    case 'H': case 'h': ++cursor.at; return 16;
    case 'O': case 'o': case 'Q': case 'q': ++cursor.at; return 8;
    case 'B': case 'b': ++cursor.at; return 2;
    default: return 8;  // the character is then the first digit
  }
}

// After "&": the whole digit run is consumed even when the value is lost, so the
// position is behind it; with no digit it is behind the base letter.
ParsedNumber read_radix(Cursor cursor) {
  unsigned base = radix_base(cursor);
  std::uint32_t value = 0;
  bool any_digit = false;
  bool too_large = false;
  for (unsigned digit; (digit = digit_value(cursor.peek())) < base; ++cursor.at) {
    any_digit = true;
    if (!too_large) value = value * base + digit;
    too_large = too_large || value > 65535;
  }
  if (!any_digit || too_large) return {0, cursor.at};
  return {static_cast<Working>(value >= 32768 ? static_cast<int>(value) - 65536 : static_cast<int>(value)), cursor.at};
}

struct Mantissa {
  std::uint64_t value = 0;
  int digits = 0;
  int fraction_digits = 0;
};

void read_digit_run(Cursor& cursor, Mantissa& mantissa, bool after_point) {
  for (; is_decimal_digit(cursor.peek()); ++cursor.at) {
    if (mantissa.digits < max_digits) mantissa.value = mantissa.value * 10 + static_cast<unsigned>(cursor.peek() - '0');
    ++mantissa.digits;
    if (after_point) ++mantissa.fraction_digits;
  }
}

bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The exponent behind its letter; not valid without a digit or past the limit.
struct Exponent {
  int value = 0;
  bool valid = true;
};

Exponent read_exponent(Cursor& cursor) {
  Exponent exponent;
  bool negative = cursor.peek() == '-';
  if (!cursor.take('+')) cursor.take('-');
  if (!is_decimal_digit(cursor.peek())) exponent.valid = false;
  for (; is_decimal_digit(cursor.peek()); ++cursor.at) {
    // Once past the limit it only grows, so stop counting but keep reading.
    if (exponent.value <= max_exponent) exponent.value = exponent.value * 10 + (cursor.peek() - '0');
  }
  if (exponent.value > max_exponent) exponent.valid = false;
  if (negative) exponent.value = -exponent.value;
  return exponent;
}

// The working value nearest 10^n: exact while 5^n fits the 64-bit significand (n <= 27).
Working power_of_ten(int n) {
  BigUnsigned power(1);
  power.multiply_by_power(10, static_cast<unsigned>(n));
  return nearest_working(power);
}

Working scaled(std::uint64_t mantissa, int scale) {
  Working whole = static_cast<Working>(mantissa);
  return scale >= 0 ? whole * power_of_ten(scale) : whole / power_of_ten(-scale);
}

// The form is consumed as far as it fits, even where it then gives 0 ("1e", "1e+",
// 19 digits, an exponent past the limit): the position is behind all of it. Without
// any mantissa digit no exponent is read, so "-", "." and "-.e5" stop behind the
// sign or the point.
ParsedNumber read_decimal(Cursor cursor) {
  bool negative = cursor.peek() == '-';
  if (!cursor.take('+')) cursor.take('-');
  Mantissa mantissa;
  read_digit_run(cursor, mantissa, false);
  if (cursor.take('.')) read_digit_run(cursor, mantissa, true);
  if (mantissa.digits == 0) return {0, cursor.at};
  Exponent exponent;
  if (is_exponent_letter(cursor.peek())) {
    ++cursor.at;
    exponent = read_exponent(cursor);
  }
  if (mantissa.digits > max_digits || !exponent.valid) return {0, cursor.at};
  int scale = exponent.value - mantissa.fraction_digits;
  if (scale < -max_scale || scale > max_scale) return {0, cursor.at};
  Working value = scaled(mantissa.value, scale);
  return {negative ? -value : value, cursor.at};
}

}  // namespace

ParsedNumber parse_number(std::string_view text, std::size_t position) {
  Cursor cursor{text, position};
  if (cursor.take('&')) return read_radix(cursor);
  return read_decimal(cursor);
}

}  // namespace console
