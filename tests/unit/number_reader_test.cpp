/*
 * Checks how typed text becomes a number, through Console::text_value, which gives only a value,
 * and parse_number, which starts at a given position and also reports where it stopped. text_value
 * passes over blanks in front of the number, while parse_number stops at them. Values are compared
 * for exact equality, so expected results are built from the same operands and the same single
 * operation that the reader should use. Text that does not form a number gives 0 and no error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/core/console.hpp"
#include "console/numbers/number_reader.hpp"

using console::Console;
using console::parse_number;
using console::Working;

namespace {

struct ValueCase {
  const char* text;
  Working value;
};

// The working values nearest these powers of ten, in the x87 unit's bits: a long double
// literal cannot give them where long double is binary64.
const Working ten_to_28 = console::working_from_bits({0x813f3978f8940984, 0x405c});
const Working ten_to_288 = console::working_from_bits({0xd226fc195c6a2f8c, 0x43bb});
const Working ten_to_300 = console::working_from_bits({0xbf21e44003acdd2d, 0x43e3});
const Working ten_to_301 = console::working_from_bits({0xeeea5d5004981478, 0x43e6});
const Working ten_to_304 = console::working_from_bits({0xe950df20247c83fd, 0x43f0});
const Working ten_to_306 = console::working_from_bits({0xb6472e511c81471e, 0x43f7});
// 5^27 * 2^27, exact.
const Working ten_to_27 = console::scale_by_two(Working(7450580596923828125), 27);

// The quotes around the text in the message make leading blanks and an empty text visible.
void expect_values(std::initializer_list<ValueCase> cases) {
  for (const ValueCase& c : cases) EXPECT_EQ(Console::text_value(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextValue, TableOfTypedTexts) {
  // Foreign characters after a complete number are ignored, as in 12abc, but an exponent letter
  // without digits makes the whole value 0, as in 1e. Radix forms that need more than sixteen bits
  // give 0 too.
  expect_values({
      {"12", 12}, {"  -7", -7}, {"+5", 5}, {"3.5", 3.5L}, {".5", 0.5L}, {"5.", 5},
      {"1e3", 1000}, {"1D3", 1000}, {"1.5E1", 15}, {"12abc", 12}, {"2,3", 2},
      {"abc", 0}, {"", 0}, {"- 5", 0}, {"-", 0}, {"1e", 0}, {"1e+", 0},
      {"&H1F", 31}, {"&h1f", 31}, {"&HFFFF", -1}, {"&10", 8}, {"&B101", 5}, {"&O19", 1},
      {"&H", 0}, {"&H10000", 0}, {"1234567890123456789", 0}, {"1e400", 0}, {"1E-400", 0},
  });
}

TEST(TextValue, OneCharacterTextIsItsDigitOrZero) {
  // Runs through each byte value, including the zero byte, which std::string(1, c) keeps as a real
  // character.
  for (int code = 0; code < 256; ++code) {
    char c = static_cast<char>(code);
    Working expected = c >= '0' && c <= '9' ? c - '0' : 0;
    EXPECT_EQ(Console::text_value(std::string(1, c)), expected) << "code " << code;
  }
}

TEST(TextValue, BlanksBeforeTheNumberAreSpaceTabAndLineFeed) {
  expect_values({{" \t\n42", 42}, {"\t-3.25", -3.25L}});
}

TEST(TextValue, EighteenDigitsAreReadAndNineteenAreZeroLeadingZerosIncluded) {
  // The limit counts the digits on both sides of the point: 1234567890.12345678 has 10 + 8 = 18
  // and is read as 123456789012345678 / 10^8, and one more digit makes it 0.
  expect_values({
      {"123456789012345678", Working(123456789012345678)},
      {"-999999999999999999", Working(-999999999999999999)},
      {"000000000000000001", 1},
      {"0000000000000000001", 0},
      {"1234567890.12345678", Working(123456789012345678) / 100000000},
      {"1234567890.123456789", 0},
      {".000000000000000001", Working(1) / 1000000000000000000},
  });
}

// k = exponent - digits after the point must stay within -306..306, and the exponent
// itself at most 324 while its digits are read.
TEST(TextValue, ExponentAndScaleLimits) {
  // The limit is on k, not on the size of the result. 12.5e305 has one digit after the point, so k
  // = 304 and the value is 125 * 10^304; eighteen digits after the point bring e324 down to k =
  // 306. But 123e-308 has k = -308 and gives 0, though 1e-306 is read.
  expect_values({
      {"1e306", ten_to_306}, {"1e307", 0}, {"1e-306", Working(1) / ten_to_306}, {"1e-307", 0},
      {"100e304", ten_to_306}, {"123e-308", 0}, {"12.5e305", Working(125) * ten_to_304},
      {".000000000000000001e324", ten_to_306}, {"1e324", 0}, {"1e325", 0},
      {"1e0000000000003", 1000}, {"1e-0", 1},
  });
}

// One multiplication or division by the working value nearest 10^|k|, and the sign last.
TEST(TextValue, ValueIsOneOperationOnExactOperands) {
  // 1.5e-300 is 15 with k = -301, hence one division by 10^301; dividing 1.5 by 10^300 could round
  // differently.
  expect_values({
      {"0.1", Working(1) / 10}, {"0.3", Working(3) / 10}, {"-2.7", -(Working(27) / 10)},
      {"123456789012345678e-5", Working(123456789012345678) / 100000},
      {"5e27", Working(5) * ten_to_27}, {"7e28", Working(7) * ten_to_28}, {"3e300", Working(3) * ten_to_300},
      {"1.5e-300", Working(15) / ten_to_301}, {"999999999999999999e288", Working(999999999999999999) * ten_to_288},
  });
  // Negative zero compares equal to 0, so EXPECT_EQ cannot see the sign. A complete -0 keeps it,
  // and the unfinished -1e gives a plain zero.
  EXPECT_TRUE(console::sign_bit(Console::text_value("-0")));
  EXPECT_FALSE(console::sign_bit(Console::text_value("-1e")));
}

struct PositionCase {
  const char* text;
  Working value;
  std::size_t position;
};

TEST(ParseNumber, StopsAtTheFirstCharacterOutsideTheForm) {
  // The position is the index of the first character not consumed. It moves on even when the value
  // is 0: 1e+ gives 0 at position 3, and nineteen digits are all consumed before the result is 0.
  const PositionCase cases[] = {
      {"12abc", 12, 2}, {"2,3", 2, 1}, {"1.5E1x", 15, 5}, {"5.", 5, 2}, {"-.5-", -0.5L, 3},
      {"abc", 0, 0}, {" 5", 0, 0}, {"-", 0, 1}, {".", 0, 1}, {"-.e5", 0, 2},
      {"1e", 0, 2}, {"1e+", 0, 3}, {"1e+x", 0, 3}, {"1e400", 0, 5}, {"1234567890123456789", 0, 19},
      {"1ee5", 0, 2}, {"1e5e5", 100000, 3}, {"1.2.3", Working(12) / 10, 3},
  };
  for (const PositionCase& c : cases) {
    console::ParsedNumber parsed = parse_number(c.text, 0);
    EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(parsed.position, c.position) << '"' << c.text << '"';
  }
}

TEST(ParseNumber, RadixFormsAccumulateSixteenBitsThenReadThemAsSigned) {
  // &HFFFF is 65535, read as 65535 - 65536 = -1. Leading zeros do not count against the sixteen
  // bits, so &H00000000FFFF is -1 as well. A value that grows too large gives 0, but its remaining
  // digits are still consumed: &H1FFFF5 stops at 8.
  const PositionCase cases[] = {
      {"&H1F", 31, 4}, {"&hFfFf", -1, 6}, {"&H7FFF", 32767, 6}, {"&H8000", -32768, 6},
      {"&O177777", -1, 8}, {"&Q17", 15, 4}, {"&o19", 1, 3}, {"&10", 8, 3}, {"&777", 511, 4},
      {"&B101", 5, 5}, {"&b1021", 2, 4}, {"&B1111111111111111", -1, 18},
      {"&H", 0, 2}, {"&", 0, 1}, {"&8", 0, 1}, {"&X1", 0, 1}, {"&HG", 0, 2},
      {"&H10000", 0, 7}, {"&H00000000FFFF", -1, 14}, {"&H1FFFF5", 0, 8}, {"&HABCDEFG", 0, 8},
  };
  for (const PositionCase& c : cases) {
    console::ParsedNumber parsed = parse_number(c.text, 0);
    EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(parsed.position, c.position) << '"' << c.text << '"';
  }
}

TEST(ParseNumber, ReadsFromTheGivenPosition) {
  // Positions count from the start of the text, not from where reading began: 7 is the index of
  // the semicolon.
  console::ParsedNumber parsed = parse_number("x=-12.5;", 2);
  EXPECT_EQ(parsed.value, -12.5L);
  EXPECT_EQ(parsed.position, 7u);
  // Starting at the end of the text reads nothing, gives 0 and leaves the position where it was.
  parsed = parse_number("12", 2);
  EXPECT_EQ(parsed.value, 0);
  EXPECT_EQ(parsed.position, 2u);
}

}  // namespace
