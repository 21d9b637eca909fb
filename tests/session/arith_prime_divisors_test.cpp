/*
 * Checks is_prime directly and then menu tool 1, which either names N as a prime on row 12 or
 * lists its prime factors between two rules. The session tests type N and compare the final
 * screen; the table of composites also fixes where a long factor list wraps and where the closing
 * rule goes. The last two tests cover input that ends the program inside the tool and input too
 * large for a 32-bit integer.
 */
#include <gtest/gtest.h>

#include "arith_tools_support.hpp"
#include "arith/is_prime.hpp"

namespace {

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Row 11: the rule with the title over it from column 26, the rule resumed after
// the number up to column 79.
std::string title_row(const std::string& shown_n) {
  std::string row = rule_of(79) + " ";
  std::string title = " Divisores primos de " + shown_n;
  // Index 25 is column 26. As many cells are replaced as the title has, so the row stays 80 wide.
  return row.replace(25, title.size(), title);
}

// Even numbers, 2 and 0 included, are "nao"; 1 passes; a prime's square needs k = m.
TEST(IsPrime, AnswersSimOrNao) {
  // 2147117569 is 46337 squared, the largest square of a prime below 2147483648; 2147483647 is
  // itself a prime.
  for (auto [n, answer] : {std::pair{0, "nao"}, std::pair{1, "sim"}, std::pair{2, "nao"}, std::pair{3, "sim"},
                           std::pair{9, "nao"}, std::pair{25, "nao"}, std::pair{97, "sim"},
                           std::pair{2147117569, "nao"}, std::pair{2147483647, "sim"}}) {
    EXPECT_EQ(arith::is_prime(n), answer) << n;
  }
}

TEST(PrimeDivisors, PromptAtRow12Column30) {
  SessionRun run = run_tool('1', "12");
  EXPECT_EQ(run.at(12, 30), "Valor de N : 12");
  EXPECT_EQ(run.at(12, 1).size(), 29u + 15u) << "nothing before column 30";
}

TEST(PrimeDivisors, PrimesAreNamedOnRow12) {
  // 2 must be named a prime here although is_prime answers "nao" for it.
  for (const char* n : {"2", "3", "5", "7", "97", "16777213"}) {
    SessionRun run = run_tool('1', std::string(n) + "\r");
    EXPECT_EQ(run.exit.reason, console::ExitReason::end);
    EXPECT_EQ(run.at(12, 1), std::string(29, ' ') + " " + n + "  e' primo") << n;
    expect_blank_except(run, {12}, n);
  }
}

// shown_n can differ from typed, because single precision turns 16777217 into 16777216, and the
// factors are those of the shown number.
struct Factoring {
  const char* typed;
  const char* shown_n;
  std::vector<std::string> factor_rows;  // from row 13; the first from column 10
  int closing_row;
};

std::ostream& operator<<(std::ostream& out, const Factoring& f) { return out << "N = " << f.typed; }

class PrimeFactors : public ::testing::TestWithParam<Factoring> {};

TEST_P(PrimeFactors, TitleFactorRowsAndClosingRule) {
  const Factoring& f = GetParam();
  SessionRun run = run_tool('1', std::string(f.typed) + "\r");
  EXPECT_EQ(run.exit.reason, console::ExitReason::end);
  EXPECT_EQ(run.row(11), title_row(f.shown_n));
  EXPECT_TRUE(run.blank(12));
  for (std::size_t i = 0; i < f.factor_rows.size(); ++i) {
    int row = 13 + static_cast<int>(i);
    // Only the first row starts in column 10; a wrapped row starts in column 1.
    EXPECT_EQ(run.at(row, 1), (i == 0 ? std::string(9, ' ') : "") + f.factor_rows[i]) << "row " << row;
  }
  for (int row = 13 + static_cast<int>(f.factor_rows.size()); row < f.closing_row; ++row)
    EXPECT_TRUE(run.blank(row)) << "row " << row;
  EXPECT_EQ(run.row(f.closing_row), rule_of(79) + " ");
  EXPECT_TRUE(run.blank(f.closing_row + 1));
}

// 1073741824 is 2 to the 30th: "2  " takes 3 cells, so 23 of them fit from column 10 and 7 wrap.
// substr cuts the last two blanks, which at() does not give.
INSTANTIATE_TEST_SUITE_P(
    Composites, PrimeFactors,
    ::testing::Values(
        Factoring{"4", " 4 ", {"2  2"}, 14},
        Factoring{"12", " 12 ", {"2  2   3"}, 15},
        Factoring{"9", " 9 ", {" 3  3"}, 15},
        Factoring{"45", " 45 ", {" 3  3  5"}, 15},
        Factoring{"1073741824", " 1073741824 ", {repeated("2  ", 23).substr(0, 67), repeated("2  ", 7).substr(0, 19)}, 15},
        Factoring{"16777217", " 16777216 ", {repeated("2  ", 23).substr(0, 67), "2"}, 15},
        Factoring{"2147483583", " 2147483520 ", {repeated("2  ", 7) + " 3  3  5  7  13  17  241"}, 15}));

TEST(PrimeDivisors, NotAnIntegerAboveOneEndsTheProgramOnTheClearedScreen) {
  for (const char* n : {"1", "0", "-5", "2.5", "", "abc"}) {
    // Had the tool returned, the key wait would have read the k and the menu the x, leaving no
    // keys.
    SessionRun run = run_tool('1', std::string(n) + "\rkx");
    EXPECT_EQ(run.exit.reason, console::ExitReason::end) << n;
    EXPECT_EQ(run.keys_left, 2u) << n << ": the program ends inside the tool";
    for (int row = 1; row <= 25; ++row) EXPECT_TRUE(run.blank(row)) << n << " row " << row;
  }
}

TEST(PrimeDivisors, NFrom2147483584OnStopsWithOverflowOnTheClearedScreen) {
  // In single precision 2147483584 lies halfway between 2147483520 and 2147483648 and goes to the
  // latter, one above the largest signed 32-bit integer. 2147483583, in the table above, still
  // rounds down.
  for (const char* n : {"2147483584", "2147483647", "3000000001", "1e20"}) {
    SessionRun run = run_tool('1', std::string(n) + "\r");
    EXPECT_TRUE(stopped_with_error(run, 2, 6)) << n;
    EXPECT_TRUE(run.blank(1)) << n;
    for (int row = 3; row <= 25; ++row) EXPECT_TRUE(run.blank(row)) << n << " row " << row;
  }
}

}  // namespace
