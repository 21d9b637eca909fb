// The number format on any finite extended bit pattern.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/numbers/number_format.hpp"
#include "console/numbers/number_reader.hpp"
#include "fuzz/decimal_digits.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

// Ten bytes as an x86 extended value. The explicit integer bit is set from the
// exponent, so every pattern is a value the hardware produces (no unnormals).
bool extended_from(const std::uint8_t* data, std::size_t size, long double& value) {
  std::uint8_t bytes[sizeof(long double)] = {};
  std::memcpy(bytes, data, size < 10 ? size : 10);
  unsigned exponent = (bytes[9] & 0x7fu) << 8 | bytes[8];
  if (exponent == 0x7fff) return false;  // infinities and NaNs
  if (exponent == 0) bytes[7] &= 0x7f;
  else bytes[7] |= 0x80;
  std::memcpy(&value, bytes, sizeof value);
  return true;
}

// The decimal exponent of |v| > 0: the largest p with 10^p <= |v|.
int decimal_exponent(long double magnitude) {
  int p = static_cast<int>(std::floor(std::log10(magnitude)));
  if (std::pow(10.0L, p) > magnitude) --p;
  else if (std::pow(10.0L, p + 1) <= magnitude) ++p;
  return p;
}

void check_shape(long double value, const std::string& text) {
  FUZZ_CHECK(text.size() >= 3 && text.back() == ' ', "%La gives '%s'", value, text.c_str());
  FUZZ_CHECK(text[0] == (value < 0 ? '-' : ' '), "%La gives '%s': sign position", value, text.c_str());
  if (value == 0) {
    FUZZ_CHECK(text == " 0 ", "zero gives '%s'", text.c_str());
    return;
  }
  std::string body = text.substr(1, text.size() - 2);
  std::string mantissa = body.substr(0, body.find('E'));
  DecimalDigits digits;
  FUZZ_CHECK(decimal_digits_of(body, digits), "%La gives '%s': not a number", value, text.c_str());
  FUZZ_CHECK(!digits.digits.empty() && digits.digits.size() <= 16, "%La gives '%s': %zu significant digits", value,
             text.c_str(), digits.digits.size());
  FUZZ_CHECK(mantissa[0] != '0', "%La gives '%s': leading zero", value, text.c_str());
  if (mantissa.find('.') != std::string::npos)
    FUZZ_CHECK(mantissa.back() != '0' && mantissa.back() != '.', "%La gives '%s': trailing zero", value, text.c_str());
  if (body.find('E') != std::string::npos) {
    std::size_t exponent_digits = body.size() - body.find('E') - 2;
    FUZZ_CHECK(exponent_digits >= 3 && (mantissa.size() == 1 || mantissa[1] == '.'),
               "%La gives '%s': exponent form", value, text.c_str());
  }
}

void check_integer(long double magnitude, const std::string& text) {
  if (magnitude >= 1e16L || magnitude != std::floor(magnitude)) return;
  std::string full = std::to_string(static_cast<unsigned long long>(magnitude));
  FUZZ_CHECK(text.substr(1, text.size() - 2) == full, "%La gives '%s', want all of %s", magnitude, text.c_str(),
             full.c_str());
}

// Read back, the text lands within half a unit of the value's 16th digit (and a
// few units of the reader's own last place).
void check_read_back(long double value, const std::string& text) {
  long double magnitude = std::fabs(value);
  int p = decimal_exponent(magnitude);
  if (p < -290 || p > 300) return;  // beyond the scales the reader takes
  console::ParsedNumber read = console::parse_number(text, text[0] == ' ' ? 1 : 0);
  long double half_unit = 0.5L * std::pow(10.0L, p - 15);
  long double slack = std::ldexp(magnitude, -61);
  auto read_value = static_cast<long double>(read.value);
  long double error = std::fabs(read_value - value);
  FUZZ_CHECK(read.position == text.size() - 1 && error <= half_unit + slack,
             "%La gives '%s', which reads back as %La (%.20Lg): off by %Lg, half unit %Lg", value, text.c_str(),
             read_value, read_value, error, half_unit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  long double value = 0;
  if (!extended_from(data, size, value)) return 0;
  std::string text = console::format_number(value);
  check_shape(value, text);
  check_integer(std::fabs(value), text);
  if (value != 0) check_read_back(value, text);
  return 0;
}
