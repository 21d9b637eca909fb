/*
 * Plays whole sessions of menu tool 3, the gcd and lcm of a list, and compares rows of the final
 * screen with the expected text. A script types the count and then the numbers, and the point
 * where it runs out decides which screen is left: the entry screen or the results, unless an error
 * stop comes first. typed_list builds scripts whose count agrees with the numbers, while tests of
 * unfinished or refused lists write the keys themselves.
 */
#include <gtest/gtest.h>

#include "arith_tools_support.hpp"

namespace {

// The count comes from the vector's size, so it cannot disagree with the entries: {"4", "0"}
// becomes 2, 4 and 0, each followed by Enter.
std::string typed_list(const std::vector<std::string>& numbers) {
  std::string keys = std::to_string(numbers.size()) + "\r";
  for (const std::string& n : numbers) keys += n + "\r";
  return keys;
}

TEST(GcdLcmMany, CountPromptHeadingAndEntriesEveryOtherRowFromColumn31) {
  SessionRun run = run_tool('3', "3\r12\r18\r30");
  EXPECT_EQ(run.at(1, 1), "Quantidade de numeros : 3");
  EXPECT_TRUE(run.blank(2));
  EXPECT_TRUE(run.blank(3));
  EXPECT_EQ(run.at(4, 1), "Forneca cada um dos numeros :");
  EXPECT_TRUE(run.blank(5));
  EXPECT_EQ(run.at(6, 1), std::string(30, ' ') + "12");
  EXPECT_TRUE(run.blank(7));
  EXPECT_EQ(run.at(8, 1), std::string(30, ' ') + "18");
  EXPECT_EQ(run.at(10, 1), std::string(30, ' ') + "30");
}

// The expected values are screen text: a number that is not negative keeps a blank where the minus
// sign would stand, as in " 6".
struct ManyCase {
  std::vector<std::string> numbers;
  const char* list_row;  // row 13
  const char* gcd;
  const char* lcm;
};

std::ostream& operator<<(std::ostream& out, const ManyCase& c) {
  for (const std::string& n : c.numbers) out << n << " ";
  return out;
}

class GcdLcmManyResults : public ::testing::TestWithParam<ManyCase> {};

TEST_P(GcdLcmManyResults, ListAndBothResults) {
  const ManyCase& c = GetParam();
  SessionRun run = run_tool('3', typed_list(c.numbers));
  EXPECT_EQ(run.exit.reason, console::ExitReason::end);
  EXPECT_EQ(run.at(10, 1), "Numeros :");
  EXPECT_EQ(run.at(13, 1), c.list_row);
  EXPECT_EQ(run.at(16, 1), std::string("Maximo divisor comum = ") + c.gcd);
  EXPECT_EQ(run.at(18, 1), std::string("Minimo multiplo comum = ") + c.lcm);
  // Row 1 held the count prompt, so a blank there shows that the entry screen was cleared.
  for (int row : {1, 9, 11, 12, 14, 15, 17, 19, 25}) EXPECT_TRUE(run.blank(row)) << "row " << row;
}

// 12 and 18 give 36, and 36 with 30 gives 180. The list row shows 2.5 unrounded, but the results
// use it rounded half to even: 2 and 5 give 1 and 10. Single precision turns 16777217 into
// 16777216. A zero in the first place is accepted and makes the multiple 0.
INSTANTIATE_TEST_SUITE_P(
    Lists, GcdLcmManyResults,
    ::testing::Values(ManyCase{{"12", "18", "30"}, " 12     18     30", " 6", " 180"},
                      ManyCase{{"-12", "18"}, "-12     18", " 6", " 36"},
                      ManyCase{{"7", "7", "7"}, " 7     7     7", " 7", " 7"},
                      ManyCase{{"0", "4", "6"}, " 0     4     6", " 2", " 0"},
                      ManyCase{{"2.5", "5"}, " 2.5     5", " 1", " 10"},
                      ManyCase{{"16777217", "2"}, " 16777216     2", " 2", " 16777216"},
                      ManyCase{{"65536", "65537"}, " 65536     65537", " 1", " 4295032832"},
                      // The multiple so far is exact: 16793603, not the single-precision 16793604.
                      ManyCase{{"4097", "4099"}, " 4097     4099", " 1", " 16793603"},
                      ManyCase{{"4097", "4099", "3"}, " 4097     4099     3", " 1", " 50380809"}));

TEST(GcdLcmMany, CountBelowTwoReturnsWithOnlyThePromptShown) {
  for (const char* count : {"1", "0", "-4"}) {
    SessionRun run = run_tool('3', std::string(count) + "\r");
    EXPECT_EQ(run.exit.reason, console::ExitReason::end);
    EXPECT_EQ(run.at(1, 1), std::string("Quantidade de numeros : ") + count);
    for (int row = 2; row <= 25; ++row) EXPECT_TRUE(run.blank(row)) << count << " row " << row;
  }
}

TEST(GcdLcmMany, ALongListPushesBothResultsDown) {
  SessionRun run = run_tool('3', typed_list(std::vector<std::string>(12, "1000000")));
  std::string six;
  // Each piece is 12 cells wide, so six take 72 of the 80 columns and a seventh does not fit.
  // Twelve numbers make two equal rows, and the results move down from rows 16 and 18 to 17 and
  // 19.
  for (int i = 0; i < 6; ++i) six += " 1000000    ";
  six.erase(six.find_last_not_of(' ') + 1);
  EXPECT_EQ(run.at(13, 1), six);
  EXPECT_EQ(run.at(14, 1), six);
  EXPECT_TRUE(run.blank(16));
  EXPECT_EQ(run.at(17, 1), "Maximo divisor comum =  1000000");
  EXPECT_EQ(run.at(19, 1), "Minimo multiplo comum =  1000000");
}

TEST(GcdLcmMany, EntriesScrollTheScreenFromTheTenthNumberOn) {
  std::string keys = "12\r";
  for (int n = 1; n <= 10; ++n) keys += std::to_string(n) + "\r";
  SessionRun run = run_tool('3', keys);  // the run ends waiting for the 11th number
  // The Enter after the tenth scrolled once, the line end before the 11th again.
  EXPECT_EQ(run.at(2, 1), "Forneca cada um dos numeros :");
  // Number n is first typed on row 4 + 2n; two scrolls bring it to 2 + 2n, so the tenth moves from
  // row 24 to 22.
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(run.at(2 + 2 * n, 1), std::string(30, ' ') + std::to_string(n)) << n;
  EXPECT_TRUE(run.blank(1));
  EXPECT_TRUE(run.blank(24));
  EXPECT_EQ(run.screen.cursor_row(), 24);
  EXPECT_EQ(run.screen.cursor_column(), 31);
}

TEST(GcdLcmMany, ZeroAfterTheFirstPlacePrintsTheGcdThenStopsWithDivisionByZero) {
  // The gcd copes with these zeros, so row 16 is already printed when the multiple fails on row
  // 18. In {0, 0} the second zero is to blame, since the list 0, 4, 6 above finishes.
  for (auto [numbers, gcd] : {std::pair{std::vector<std::string>{"4", "0", "6"}, " 2"},
                              std::pair{std::vector<std::string>{"0", "0"}, " 0"},
                              std::pair{std::vector<std::string>{"4", "6", "0"}, " 2"}}) {
    SessionRun run = run_tool('3', typed_list(numbers));
    EXPECT_EQ(run.at(16, 1), std::string("Maximo divisor comum = ") + gcd);
    EXPECT_TRUE(stopped_with_error(run, 18, 11)) << numbers.size();
  }
}

TEST(GcdLcmMany, LcmSoFarBeyond32BitsStopsWithOverflowBeforeTheNextNumber) {
  // 65536 times 65537 is 4295032832, which the table above prints as a final result. With a third
  // number it becomes an operand again, and there it must fit in 32 bits.
  SessionRun run = run_tool('3', typed_list({"65536", "65537", "3"}));
  EXPECT_EQ(run.at(16, 1), "Maximo divisor comum =  1");
  EXPECT_TRUE(stopped_with_error(run, 18, 6));
}

TEST(GcdLcmMany, NumberBeyond32BitsStopsWithOverflowAfterTheListIsShown) {
  SessionRun run = run_tool('3', typed_list({"5", "3000000000"}));
  EXPECT_EQ(run.at(13, 1), " 5     3000000000");
  EXPECT_TRUE(stopped_with_error(run, 16, 6));
  SessionRun first = run_tool('3', typed_list({"-3000000000", "5"}));
  EXPECT_EQ(first.at(13, 1), "-3000000000     5");
  EXPECT_TRUE(stopped_with_error(first, 16, 6));
}

TEST(GcdLcmMany, CountsTheListCannotHoldStopRightAfterTheCount) {
  // 32767 is the largest signed 16-bit value: above it the count itself overflows, code 6. 16383
  // and 32767 fit but ask for too large a list, code 7; the next test shows 16382 still accepted.
  for (auto [count, code] : {std::pair{"32768", 6}, std::pair{"40000", 6}, std::pair{"32767", 7}, std::pair{"16383", 7}}) {
    SessionRun run = run_tool('3', std::string(count) + "\r");
    EXPECT_TRUE(stopped_with_error(run, 3, code)) << count;
    EXPECT_TRUE(run.blank(4)) << count << ": no heading";
  }
}

TEST(GcdLcmMany, Number8192IsTheFirstThatCannotBeStored) {
  for (const char* count : {"8192", "16382"}) {
    std::string keys = std::string(count) + "\r";
    for (int n = 1; n <= 8192; ++n) keys += std::to_string(n) + "\r";
    // The last 1 and its Enter are two keys that must stay unread, which shows that the stop comes
    // at number 8192. Both counts stop there, so the limit does not follow the count.
    SessionRun run = run_tool('3', keys + "1\r");
    EXPECT_TRUE(stopped_with_error(run, 24, 6)) << count;
    EXPECT_EQ(run.at(22, 1), std::string(30, ' ') + "8192") << count;
    EXPECT_EQ(run.keys_left, 2u) << count;
  }
}

TEST(GcdLcmMany, ListOf8191NumbersIsComplete) {
  // One number fewer than the failing 8192. Equal sixes keep the gcd and the multiple at 6, so
  // neither grows on the way.
  std::string keys = "8191\r";
  for (int n = 1; n <= 8191; ++n) keys += "6\r";
  SessionRun run = run_tool('3', keys);
  EXPECT_EQ(run.exit.reason, console::ExitReason::end);
  // The list scrolled the screen; the results are the last rows.
  EXPECT_EQ(run.at(21, 1), "Maximo divisor comum =  6");
  EXPECT_EQ(run.at(23, 1), "Minimo multiplo comum =  6");
  EXPECT_TRUE(run.blank(24));
}

}  // namespace
