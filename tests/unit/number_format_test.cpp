/*
 * Checks the exact text that format_number gives for a Working value, mostly by tables of value
 * and expected text. Each table goes through expect_all, which compares row after row and goes on
 * after a mismatch. The rows pin the sign place in front, the blank behind, the limit of sixteen
 * significant digits and the point where E notation takes over. Infinities and NaN have no text:
 * for them a RunError must be thrown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/numbers/number_format.hpp"
#include "console/numbers/run_error.hpp"

using console::format_number;
using console::Working;

namespace {

struct FormatCase {
  Working value;
  const char* text;
};

void expect_all(std::initializer_list<FormatCase> cases) {
  for (const FormatCase& c : cases) EXPECT_EQ(format_number(c.value), c.text) << "value " << static_cast<double>(c.value);
}

// One step toward zero, so the argument must be positive for the result to lie below it; for a
// negative case the caller negates the result, as in -below(1.0L).
Working below(Working value) { return console::next_toward(value, Working{0}); }

TEST(NumberFormat, TableOfTheFormat) {
  // The float literals are rounded to binary32 before they become Working: 123456789.0f arrives as
  // 123456792.
  expect_all({
      {0.0L, " 0 "},
      {-0.0L, " 0 "},
      {5, " 5 "},
      {-7, "-7 "},
      {2147483647.0L, " 2147483647 "},
      {-2147483648.0L, "-2147483648 "},
      {0.5L, " .5 "},
      {-0.125L, "-.125 "},
      {12.5L, " 12.5 "},
      {1234567.875L, " 1234567.875 "},
      {3.0L / 64, " 4.6875E-002 "},
      {1.0L / 1024, " 9.765625E-004 "},
      {Working(10000000000) * 10000000000, " 1E+020 "},
      {2147483647.0L * 2147483647.0L, " 4.611686014132421E+018 "},
      {0.1f, " .1000000014901161 "},
      {12.3f, " 12.30000019073486 "},
      {123456789.0f, " 123456792 "},
  });
}

TEST(NumberFormat, IntegersBelowTenToTheSixteenPrintInFull) {
  // At 1E+016 the sixteenth digit is worth 10, so an excess of 2 rounds away and an excess of 6
  // rounds up to one unit.
  expect_all({
      {Working(9999999999999999), " 9999999999999999 "},
      {Working(-9999999999999999), "-9999999999999999 "},
      {Working(1000000000000000), " 1000000000000000 "},
      {Working(10000000000000000), " 1E+016 "},
      {Working(10000000000000002), " 1E+016 "},
      {Working(10000000000000006), " 1.000000000000001E+016 "},
  });
}

// A value just under a power of ten rounds up to it: the exponent moves one up, and
// the notation stays the one chosen before rounding.
TEST(NumberFormat, CarryAtEveryNotationBoundary) {
  // 19999999999999999 / 2 is 9999999999999999.5: it rounds to seventeen digits but was below
  // 1E+016 when the notation was chosen.
  expect_all({
      {below(10000000000000000), " 10000000000000000 "},
      {Working(19999999999999999) / 2, " 10000000000000000 "},
      {below(Working(10000000000) * 10000000000), " 1E+020 "},
      {below(10.0L), " 10 "},
      {below(1.0L), " 1 "},
      {-below(1.0L), "-1 "},
      {below(Working(1) / 10), " 1E-001 "},
      {below(Working(1) / 100), " 1E-002 "},
      {Working(1) / 10, " .1 "},
      {Working(1) / 100000, " 1E-005 "},
  });
}

TEST(NumberFormat, SixteenDigitsRoundHalfToEvenOnTheExactValue) {
  // A tie goes to the even digit: ...456.5 stays at 6 and ...457.5 goes to 8, while ...456.75 is
  // past the half and rounds up to 7.
  expect_all({
      {1234567890123456.5L, " 1234567890123456 "},
      {1234567890123457.5L, " 1234567890123458 "},
      {1234567890123456.75L, " 1234567890123457 "},
      {Working(12345678901234565), " 1.234567890123456E+016 "},
      {Working(12345678901234575), " 1.234567890123458E+016 "},
  });
}

TEST(NumberFormat, ExtremesOfTheWorkingRangeUseAllExponentDigits) {
  expect_all({
      {std::numeric_limits<Working>::denorm_min(), " 3.645199531882475E-4951 "},
      {std::numeric_limits<Working>::max(), " 1.189731495357232E+4932 "},
      {std::numeric_limits<Working>::lowest(), "-1.189731495357232E+4932 "},
  });
}

TEST(NumberFormat, ValueThatIsNotFiniteIsError6) {
  for (Working value : {std::numeric_limits<Working>::infinity(), -std::numeric_limits<Working>::infinity(),
                        std::numeric_limits<Working>::quiet_NaN()}) {
    try {
      format_number(value);
      // Reached only when format_number returns instead of throwing.
      ADD_FAILURE() << "no error for " << static_cast<double>(value);
    } catch (const console::RunError& error) {
      EXPECT_EQ(error.code, console::overflow);
    }
  }
}

}  // namespace
