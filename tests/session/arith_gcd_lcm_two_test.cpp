/*
 * Types two numbers into menu tool 2 and compares the entry screen, the result screen or the error
 * stop with the expected rows. A table of pairs covers the gcd, the lcm and the line that writes
 * the gcd as a combination of both numbers. Separate tests cover a line that wraps, a second run
 * in one session, zeros and entries out of range.
 */
#include <gtest/gtest.h>

#include "arith_tools_support.hpp"

namespace {

TEST(GcdLcmTwo, PromptsAtRows11And13Column20) {
  SessionRun run = run_tool('2', "12\r30");
  EXPECT_EQ(run.at(11, 1), std::string(19, ' ') + "Valor do primeiro inteiro : 12");
  EXPECT_EQ(run.at(13, 1), std::string(19, ' ') + "Valor do segundo inteiro : 30");
}

// The texts go without the 19 leading blanks, which the test adds. The larger number is expected
// first and signs are gone: -12 and 30 show as 30 , 12.
struct TwoCase {
  const char* first;
  const char* second;
  const char* mdc_row;          // row 10 from column 20
  const char* mmc_row;          // row 12 from column 20
  const char* combination_row;  // row 18 from column 20; empty when only one division
};

std::ostream& operator<<(std::ostream& out, const TwoCase& c) { return out << c.first << ", " << c.second; }

class GcdLcmTwoResults : public ::testing::TestWithParam<TwoCase> {};

TEST_P(GcdLcmTwoResults, ResultRows) {
  const TwoCase& c = GetParam();
  SessionRun run = run_tool('2', std::string(c.first) + "\r" + c.second + "\r");
  EXPECT_EQ(run.exit.reason, console::ExitReason::end);
  EXPECT_EQ(run.at(10, 1), std::string(19, ' ') + c.mdc_row);
  EXPECT_EQ(run.at(12, 1), std::string(19, ' ') + c.mmc_row);
  // An empty text stands for a blank row; with the 19 blanks in front it could not match, because
  // at() gives no trailing blanks.
  EXPECT_EQ(run.at(18, 1), *c.combination_row ? std::string(19, ' ') + c.combination_row : "");
  for (int row : {1, 11, 13, 17, 20, 25}) EXPECT_TRUE(run.blank(row)) << "row " << row;
}

// 30 = 2 * 12 + 6 gives 6 = 1 * 30 - 2 * 12. When the smaller number divides the larger, as 3 does
// 6, one division is enough and no combination is shown. 2.5 and 3.5 round half to even, to 2 and
// 4.
INSTANTIATE_TEST_SUITE_P(
    Pairs, GcdLcmTwoResults,
    ::testing::Values(
        TwoCase{"12", "30", "mdc( 30 , 12 ) = 6", "mmc( 30 , 12 ) = 60", " 6  = ( 1 )( 30 ) + (-2 )( 12 )"},
        TwoCase{"30", "12", "mdc( 30 , 12 ) = 6", "mmc( 30 , 12 ) = 60", " 6  = ( 1 )( 30 ) + (-2 )( 12 )"},
        TwoCase{"-12", "30", "mdc( 30 , 12 ) = 6", "mmc( 30 , 12 ) = 60", " 6  = ( 1 )( 30 ) + (-2 )( 12 )"},
        TwoCase{"7", "5", "mdc( 7 , 5 ) = 1", "mmc( 7 , 5 ) = 35", " 1  = (-2 )( 7 ) + ( 3 )( 5 )"},
        TwoCase{"12", "12", "mdc( 12 , 12 ) = 12", "mmc( 12 , 12 ) = 12", ""},
        TwoCase{"6", "3", "mdc( 6 , 3 ) = 3", "mmc( 6 , 3 ) = 6", ""},
        TwoCase{"1", "1", "mdc( 1 , 1 ) = 1", "mmc( 1 , 1 ) = 1", ""},
        TwoCase{"2.5", "3.5", "mdc( 4 , 2 ) = 2", "mmc( 4 , 2 ) = 4", ""},
        TwoCase{"2147483647", "2147483646", "mdc( 2147483647 , 2147483646 ) = 1",
                "mmc( 2147483647 , 2147483646 ) = 4.611686011984937E+018",
                " 1  = ( 1 )( 2147483647 ) + (-1 )( 2147483646 )"},
        // gcd 16777217 lies above what single precision holds.
        TwoCase{"50331651", "33554434", "mdc( 50331651 , 33554434 ) = 16777217",
                "mmc( 50331651 , 33554434 ) = 100663302", " 16777217  = ( 1 )( 50331651 ) + (-1 )( 33554434 )"}));

// The quotients are 1 until the last division, so no smaller pair needs as many steps. The next
// Fibonacci number would no longer fit in a signed 32-bit integer.
TEST(GcdLcmTwo, ConsecutiveFibonacciNumbersTake44DivisionsAndTheLineWraps) {
  SessionRun run = run_tool('2', "1836311903\r1134903170\r");
  EXPECT_EQ(run.exit.reason, console::ExitReason::end);
  EXPECT_EQ(run.at(10, 20), "mdc( 1836311903 , 1134903170 ) = 1");
  EXPECT_EQ(run.at(12, 20), "mmc( 1836311903 , 1134903170 ) = 2.084036199823433E+018");
  // The last number does not fit in columns 70 to 80 and starts the next row.
  EXPECT_EQ(run.at(18, 20), " 1  = ( 433494437 )( 1836311903 ) + (-701408733 )(");
  EXPECT_EQ(run.at(19, 1), " 1134903170 )");
}

TEST(GcdLcmTwo, LargeGcdNeverShowsTheCoefficientsOfAnEarlierRun) {
  // The k leaves the key wait and the 2 opens the tool again. The first run ends with -2 and 3 as
  // coefficients; the second must show 1 and -1.
  SessionRun run = run_tool('2', "7\r5\rk2" "50331651\r33554434\r");
  EXPECT_EQ(run.exit.reason, console::ExitReason::end);
  EXPECT_EQ(run.at(18, 20), " 16777217  = ( 1 )( 50331651 ) + (-1 )( 33554434 )");
}

TEST(GcdLcmTwo, ZeroInputStopsWithDivisionByZeroAfterTheSecondClear) {
  for (auto [first, second] : {std::pair{"0", "5"}, std::pair{"5", "0"}, std::pair{"0", "0"}}) {
    SessionRun run = run_tool('2', std::string(first) + "\r" + second + "\r");
    EXPECT_TRUE(stopped_with_error(run, 2, 11)) << first << ", " << second;
    expect_blank_except(run, {2}, std::string(first) + ", " + second);
  }
}

TEST(GcdLcmTwo, InputOutOfRangeStopsWithOverflowBeforeTheNextPrompt) {
  // The accepted range is symmetric: -2147483648 is refused although a signed 32-bit integer can
  // hold it.
  for (const char* first : {"2147483648", "-2147483648", "-3000000000"}) {
    SessionRun run = run_tool('2', std::string(first) + "\r5\r");
    EXPECT_TRUE(stopped_with_error(run, 13, 6)) << first;
    EXPECT_EQ(run.at(11, 20), std::string("Valor do primeiro inteiro : ") + first);
  }
  SessionRun run = run_tool('2', "5\r-2147483648\r");
  EXPECT_TRUE(stopped_with_error(run, 15, 6));
}

}  // namespace
