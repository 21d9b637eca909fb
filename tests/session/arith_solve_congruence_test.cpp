/*
 * Types a, b and c into menu tool 4 and checks how it answers the congruence ax = b modulo c: a
 * general solution, a line saying that there is none, a refusal of the entries or an overflow
 * stop. Tables fix the exact text for chosen cases. A run over 300 generated cases reads the
 * solution back from the screen and checks it by arithmetic, so it does not depend on which
 * particular solution the tool picks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <regex>
#include <string>

#include "arith_tools_support.hpp"

namespace {

std::string typed(const char* a, const char* b, const char* c) {
  return std::string(a) + "\r" + b + "\r" + c + "\r";
}

TEST(SolveCongruence, TitleAndThePromptsOfABAndC) {
  SessionRun run = run_tool('4', "3\r1\r7");
  EXPECT_EQ(run.at(10, 1), std::string(19, ' ') + "Resolucao da congruencia ax " + congruence_sign() + " b ( mod c)");
  EXPECT_EQ(run.at(14, 1), std::string(24, ' ') + "Forneca o valor de a : 3");
  EXPECT_EQ(run.at(16, 1), std::string(24, ' ') + "Forneca o valor de b : 1");
  EXPECT_EQ(run.at(18, 1), std::string(24, ' ') + "Forneca o valor de c : 7");
}

struct Solved {
  const char* a;
  const char* b;
  const char* c;
  std::string congruence;  // row 9 from column 25
  const char* solution;    // row 14 from column 25
};

std::ostream& operator<<(std::ostream& out, const Solved& s) { return out << s.a << ", " << s.b << ", " << s.c; }

class SolveCongruenceSolutions : public ::testing::TestWithParam<Solved> {};

TEST_P(SolveCongruenceSolutions, NormalisedCongruenceAndGeneralSolution) {
  const Solved& s = GetParam();
  SessionRun run = run_tool('4', typed(s.a, s.b, s.c));
  EXPECT_EQ(run.exit.reason, console::ExitReason::end);
  EXPECT_EQ(run.at(7, 1), std::string(19, ' ') + "Congruencia :");
  EXPECT_EQ(run.at(9, 1), std::string(24, ' ') + s.congruence);
  EXPECT_EQ(run.at(12, 1), std::string(19, ' ') + "Solucao geral :");
  EXPECT_EQ(run.at(14, 1), std::string(24, ' ') + s.solution);
  EXPECT_EQ(run.at(16, 1), std::string(24, ' ') + "( t e' um inteiro qualquer )");
  // Rows 10 and 18 held the title and the last prompt, so blanks there show that the screen was
  // cleared.
  for (int row : {1, 6, 8, 10, 11, 13, 15, 17, 18, 25}) EXPECT_TRUE(run.blank(row)) << "row " << row;
}

// The numbers bring their own blanks, with a minus sign replacing the first: " 3 " but "-1 ".
std::string congruence(const char* a, const char* b, const char* c) {
  return std::string(a) + "x " + congruence_sign() + b + "( mod" + c + ")";
}

// 3 * -2 is -6, which equals 1 modulo 7. For a = -3 both signs are turned, so 3x = -1 is shown and
// 2 solves it. 4 and 10 share the factor 2, hence the step 10 / 2 = 5. The particular solution is
// not brought into the range 0 to c - 1: -6 stays -6.
INSTANTIATE_TEST_SUITE_P(
    Congruences, SolveCongruenceSolutions,
    ::testing::Values(
        Solved{"3", "1", "7", congruence(" 3 ", " 1 ", " 7 "), "x = -2  +  7 t"},
        Solved{"-3", "1", "7", congruence(" 3 ", "-1 ", " 7 "), "x =  2  +  7 t"},
        Solved{"4", "6", "10", congruence(" 4 ", " 6 ", " 10 "), "x = -6  +  5 t"},
        Solved{"14", "21", "35", congruence(" 14 ", " 21 ", " 35 "), "x = -6  +  5 t"},
        Solved{"2", "4", "6", congruence(" 2 ", " 4 ", " 6 "), "x =  2  +  3 t"},
        Solved{"6", "4", "2", congruence(" 6 ", " 4 ", " 2 "), "x =  0  +  1 t"},
        Solved{"1", "5", "9", congruence(" 1 ", " 5 ", " 9 "), "x =  5  +  9 t"},
        Solved{"1134903170", "1", "1836311903", congruence(" 1134903170 ", " 1 ", " 1836311903 "),
               "x = -701408733  +  1836311903 t"},
        // gcd 16777217 lies above what single precision holds; still solvable.
        Solved{"50331651", "16777217", "33554434", congruence(" 50331651 ", " 16777217 ", " 33554434 "),
               "x =  1  +  2 t"}));

TEST(SolveCongruence, NoSolutionWhenTheGcdDoesNotDivideB) {
  for (auto [entries, line] : {std::pair{typed("3", "2", "6"), congruence(" 3 ", " 2 ", " 6 ")},
                               std::pair{typed("5", "3", "5"), congruence(" 5 ", " 3 ", " 5 ")},
                               std::pair{typed("-4", "3", "6"), congruence(" 4 ", "-3 ", " 6 ")}}) {
    SessionRun run = run_tool('4', entries);
    EXPECT_EQ(run.exit.reason, console::ExitReason::end);
    EXPECT_EQ(run.at(12, 1), std::string(14, ' ') + "A congruencia " + line + " nao tem solucao");
    expect_blank_except(run, {12}, line);
  }
}

TEST(SolveCongruence, EntriesThatAreNotNonZeroIntegersWithPositiveModulusAreRejected) {
  // Fractions are refused here, not rounded, and the same three lines appear whichever entry is
  // wrong. A negative a is no reason for refusal: the table above solves a = -3.
  for (const std::string& entries : {typed("0", "1", "7"), typed("3", "0", "7"), typed("3", "1", "0"),
                                     typed("3", "1", "-5"), typed("2.5", "1", "7"), typed("3", "1.5", "7"),
                                     typed("3", "1", "7.25"), typed("", "", "")}) {
    SessionRun run = run_tool('4', entries);
    EXPECT_EQ(run.exit.reason, console::ExitReason::end);
    EXPECT_EQ(run.at(12, 25), "> a, b e c devem ser inteiros nao-nulos");
    EXPECT_EQ(run.at(14, 25), "> o valor de c deve ser positivo");
    EXPECT_EQ(run.at(16, 25), "> comece novamente!");
    expect_blank_except(run, {12, 14, 16}, entries);
  }
}

// x0 + step*t must be exactly the solution set: x0 solves, and the step is the
// least period, c/gcd(a, c), so no class of solutions is left out.
TEST(SolveCongruence, GeneralSolutionListsEverySolution) {
  // The fixed seed repeats the same 300 cases in each run; next(high) gives values from 1 to high.
  std::uint32_t seed = 12345;
  auto next = [&seed](std::int64_t high) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::int64_t>((seed >> 8) % static_cast<std::uint32_t>(high)) + 1;
  };
  int solved = 0;
  for (int i = 0; i < 300; ++i) {
    // The shared factor g often makes gcd(a, c) greater than 1, and then the step must be smaller
    // than c.
    std::int64_t g = next(12), a = g * next(60), c = g * next(60);
    std::int64_t d = std::gcd(a, c);
    std::int64_t b = i % 4 == 0 ? next(200) : d * next(50);  // mostly solvable
    if (i % 3 == 0) a = -a;
    SessionRun run = run_tool('4', typed(std::to_string(a).c_str(), std::to_string(b).c_str(), std::to_string(c).c_str()));
    std::string label = std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
    std::smatch m;
    std::string row = run.at(14, 25);
    // The second blank is optional because a minus sign takes its place. A row that does not match
    // counts as "no solution", which is right only when d does not divide b.
    if (!std::regex_match(row, m, std::regex("x =  ?(-?[0-9]+)  \\+  ([0-9]+) t"))) {
      EXPECT_NE(b % d, 0) << label << ": solvable, yet '" << row << "'";
      continue;
    }
    ++solved;
    EXPECT_EQ(b % d, 0) << label;
    std::int64_t x0 = std::stoll(m[1]), step = std::stoll(m[2]);
    std::int64_t a0 = a < 0 ? -a : a, b0 = a < 0 ? -b : b;
    EXPECT_EQ(((a0 * x0 - b0) % c + c) % c, 0) << label;
    // For 4x = 6 modulo 10 the step 5 reaches both 4 and 9; a step of 10 would pass the check
    // above but lose one of them.
    EXPECT_EQ(step, c / d) << label;
  }
  // Three cases in four have a multiple of d as b, so a low count would mean that solution rows
  // were not recognised.
  EXPECT_GT(solved, 100);
}

TEST(SolveCongruence, ParticularSolutionBeyond32BitsStopsOnTheBlankScreen) {
  // The table above gives -2 for b = 1; times 2000000000 that is -4000000000, outside 32 bits.
  SessionRun run = run_tool('4', typed("3", "2000000000", "7"));
  EXPECT_TRUE(stopped_with_error(run, 2, 6));
  for (int row = 3; row <= 25; ++row) EXPECT_TRUE(run.blank(row)) << "row " << row;
}

TEST(SolveCongruence, EntryBeyond32BitsStopsBeforeTheNextPrompt) {
  SessionRun a = run_tool('4', typed("3000000000", "1", "7"));
  EXPECT_TRUE(stopped_with_error(a, 16, 6));
  // The overflow must come before the check for a positive modulus, or the refusal text would
  // appear instead.
  SessionRun c = run_tool('4', typed("3", "1", "-2147483649"));
  EXPECT_TRUE(stopped_with_error(c, 20, 6));
  EXPECT_EQ(c.at(18, 25), "Forneca o valor de c : -2147483649");
}

TEST(SolveCongruence, SignChangeOfTheNormalisationCanOverflow) {
  // -2147483648 is accepted as an entry, but its negation does not fit. With a = -3 it is b that
  // fails, because its sign is turned too.
  for (const std::string& entries : {typed("-2147483648", "1", "7"), typed("-3", "-2147483648", "7")}) {
    SessionRun run = run_tool('4', entries);
    EXPECT_TRUE(stopped_with_error(run, 20, 6)) << entries;
    EXPECT_EQ(run.at(10, 20), "Resolucao da congruencia ax " + congruence_sign() + " b ( mod c)") << "not yet cleared";
  }
}

}  // namespace
