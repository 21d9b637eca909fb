/*
 * Runs the Eisenstein criterion program on scripted keys and compares the whole final screen with
 * a list of expected rows. polynomial turns a count and terms into keys, run_keys plays them, and
 * expect_screen checks the listed rows and requires the others to be blank. Four case arrays feed
 * the one parameterised test: entry, display of the polynomial, verdict and error stops. The tests
 * after them look at what the arrays do not cover, such as the title frame, cursor positions,
 * scrolling and the keys left unread at the end.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "eisentest/eisen_program.hpp"
#include "session_support.hpp"

using console::ExitReason;
using console::ScriptedHost;

namespace {

using Terms = std::vector<std::pair<std::string, std::string>>;

// The title key, the count and each term (coefficient, exponent), each line with Enter.
std::string polynomial(const std::string& count, const Terms& terms) {
  // The count is passed apart from the terms, so a script can announce more terms than it types,
  // or a count such as 2.5.
  std::string keys = "k" + count + "\r";
  for (const auto& [coefficient, exponent] : terms) keys += coefficient + "\r" + exponent + "\r";
  return keys;
}

SessionRun run_keys(const std::string& keys) {
  ScriptedHost host;
  host.type(keys);
  return run_scripted(host, eisentest::run_eisentest);
}

// A non-blank row of the final screen: blanks before `column`, then `text` up to the
// last non-blank cell. An error row holds the stop message with any place number.
struct Shown {
  int row;
  int column;
  std::string text;
  // When set, text becomes the start of a regular expression that digits must complete, so it may
  // not hold characters special to one.
  bool error_message = false;
};

Shown error_row(int row, int code) { return {row, 1, "Error " + std::to_string(code) + "  at pgm-ctr: ", true}; }

// These strings must stay above the case arrays: both are built at start-up in the order they are
// written, and the arrays copy the strings.
const std::string instructions = "Forneca o coeficiente de cada termo e o respectivo expoente de 'x'";
const std::string in_order = "(potencias de 'x' em ordem decrescente)";
const std::string direct = "---------->  p(x) e' irredutivel sobre Q.";
// One blank follows the arrow here, but two in direct and no_verdict; the comparison is exact, so
// the difference must not be evened out.
const std::string reversed = "----------> p(x) e' irredutivel sobre Q.";
const std::string no_verdict = "---------->  O Criterio de Eisenstein nao se aplica neste caso";
const std::string with_prime = "Podemos aplicar o Criterio de Eisenstein com o primo";
const std::string to_reversed = "Podemos aplicar o Criterio de Eisenstein ao polinomio";

// Every listed row as given, every other row blank.
void expect_screen(const SessionRun& run, const std::vector<Shown>& shown) {
  std::set<int> listed;
  for (const Shown& s : shown) {
    listed.insert(s.row);
    EXPECT_EQ(run.row(s.row).substr(0, static_cast<std::size_t>(s.column - 1)), std::string(static_cast<std::size_t>(s.column - 1), ' '))
        << "row " << s.row;
    if (s.error_message) {
      EXPECT_TRUE(std::regex_match(run.at(s.row, s.column), std::regex(s.text + "[0-9]+")))
          << "row " << s.row << ": " << run.at(s.row, s.column);
    } else {
      EXPECT_EQ(run.at(s.row, s.column), s.text) << "row " << s.row;
    }
  }
  for (int row = 1; row <= 25; ++row) {
    if (!listed.count(row)) {
      EXPECT_TRUE(run.blank(row)) << "row " << row << ": " << run.row(row);
    }
  }
}

struct SessionCase {
  // Becomes part of the test name, so it may hold only letters, digits and underscores and must be
  // unique within its array.
  const char* name;
  std::string keys;
  ExitReason exit;
  std::vector<Shown> shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name where it would
// otherwise have to show the struct's raw bytes.
void PrintTo(const SessionCase& c, std::ostream* out) { *out << c.name; }

class EisentestSession : public testing::TestWithParam<SessionCase> {};

TEST_P(EisentestSession, FinalScreen) {
  const SessionCase& c = GetParam();
  SessionRun run = run_keys(c.keys);
  EXPECT_EQ(run.exit.reason, c.exit);
  // A script cut short ends the run at a key wait, so no keys are left in unfinished sessions
  // either.
  EXPECT_EQ(run.keys_left, 0u) << "every typed key is read, none is missing";
  expect_screen(run, c.shown);
}

Shown polynomial_title() { return {5, 10, "Polinomio:"}; }

// Three things end a run before the verdict here: the script runs out, a coefficient is not an
// integer, or the last exponent is not 0, which makes 0 a root. The last exponent typed decides,
// not the smallest: 3 followed by x ^ 2 also gives the root message. A count of 2.5 rounds half to
// even, to 2.
const SessionCase entry_cases[] = {
    {"CountQuestion", "k", ExitReason::end, {{13, 18, "Quantidade de termos nao nulos do polinomio?"}}},
    {"FirstTermBlockAndTheNextPrompt",
     "k2\r7\r2\r",
     ExitReason::end,
     {{1, 7, instructions},
      {3, 19, in_order},
      {6, 19, "Termo 1 :"},
      {7, 29, "coeficiente? 7"},
      {8, 29, "expoente? 2"},
      {10, 19, "Termo 2 :"},
      {11, 29, "coeficiente?"}}},
    {"CoefficientNotIntegerEndsBeforeTheExponent",
     "k2\r2.5\r",
     ExitReason::end,
     {{1, 7, instructions}, {3, 19, in_order}, {6, 19, "Termo 1 :"}, {7, 29, "coeficiente? 2.5"}}},
    {"LastExponentNotZeroShowsRoot", polynomial("1", {{"5", "3"}}), ExitReason::end, {{12, 30, "0 e' raiz"}}},
    {"IncreasingOrderIsNotRepaired", polynomial("2", {{"3", "0"}, {"1", "2"}}), ExitReason::end, {{12, 30, "0 e' raiz"}}},
    {"CountTwoAndAHalfAsksTwoTerms",
     polynomial("2.5", {{"1", "1"}, {"2", "0"}}),
     ExitReason::end,
     {polynomial_title(), {7, 10, "p(x) = ( 1 )x ^ 1  + ( 2 )"}, {10, 10, direct}, {12, 23, with_prime + " 2"}}},
};
// The lambda puts the case name into the test name, as in
// Entry/EisentestSession.FinalScreen/CountQuestion, so a filter can pick one case.
INSTANTIATE_TEST_SUITE_P(Entry, EisentestSession, testing::ValuesIn(entry_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Exponents such as 2.5 and -1 are shown as typed, and the criterion is still applied as long as
// the last one is 0. with_prime takes 52 cells from column 23 and so leaves six: " 1009 " with its
// blanks fills them, while " 10007 " needs seven and goes to the next row.
const SessionCase display_cases[] = {
    {"NegativeCoefficientKeepsItsSign",
     polynomial("2", {{"1", "2"}, {"-2", "0"}}),
     ExitReason::end,
     {polynomial_title(), {7, 10, "p(x) = ( 1 )x ^ 2  + (-2 )"}, {10, 10, direct}, {12, 23, with_prime + " 2"}}},
    {"ZeroAndNegativeMiddleCoefficients",
     polynomial("4", {{"1", "3"}, {"0", "2"}, {"-3", "1"}, {"3", "0"}}),
     ExitReason::end,
     {polynomial_title(),
      {7, 10, "p(x) = ( 1 )x ^ 3  + ( 0 )x ^ 2  + (-3 )x ^ 1  + ( 3 )"},
      {10, 10, direct},
      {12, 23, with_prime + " 3"}}},
    {"ExponentsShownAsTyped",
     polynomial("3", {{"1", "2.5"}, {"4", "-1"}, {"2", "0"}}),
     ExitReason::end,
     {polynomial_title(), {7, 10, "p(x) = ( 1 )x ^ 2.5  + ( 4 )x ^-1  + ( 2 )"}, {10, 10, direct}, {12, 23, with_prime + " 2"}}},
    // Item 16, ")x ^", would end in column 81, so it starts the next row; the
    // verdict moves down by that row.
    {"LongPolynomialCarriesOntoTheNextRow",
     polynomial("6", {{"1", "5"}, {"2", "4"}, {"2", "3"}, {"2", "2"}, {"10", "1"}, {"2", "0"}}),
     ExitReason::end,
     {polynomial_title(),
      {7, 10, "p(x) = ( 1 )x ^ 5  + ( 2 )x ^ 4  + ( 2 )x ^ 3  + ( 2 )x ^ 2  + ( 10"},
      {8, 1, ")x ^ 1  + ( 2 )"},
      {11, 10, direct},
      {13, 23, with_prime + " 2"}}},
    {"PrimeThatDoesNotFitStartsTheNextRow",
     polynomial("2", {{"1", "1"}, {"10007", "0"}}),
     ExitReason::end,
     {polynomial_title(), {7, 10, "p(x) = ( 1 )x ^ 1  + ( 10007 )"}, {10, 10, direct}, {12, 23, with_prime}, {13, 1, " 10007"}}},
    {"PrimeFitsExactlyInColumns75To80",
     polynomial("2", {{"1", "1"}, {"1009", "0"}}),
     ExitReason::end,
     {polynomial_title(), {7, 10, "p(x) = ( 1 )x ^ 1  + ( 1009 )"}, {10, 10, direct}, {12, 23, with_prime + " 1009"}}},
};
INSTANTIATE_TEST_SUITE_P(Display, EisentestSession, testing::ValuesIn(display_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A verdict needs a prime that divides each coefficient but the leading one and whose square does
// not divide the constant. Of the primes of 30030, 2, 3, 5, 7 and 11 also divide 2310, which
// leaves 13. When no prime serves, the coefficients are tried in reverse order: 2, 2, 1 becomes 1,
// 2, 2 and passes with 2. x^2 + 4x + 4 fails both ways, since 4 divides the constant 4 and the
// reversed constant 1 has no prime.
const SessionCase verdict_cases[] = {
    {"SquarePlusTwoXPlusTwoDirectWithTwo",
     polynomial("3", {{"1", "2"}, {"2", "1"}, {"2", "0"}}),
     ExitReason::end,
     {polynomial_title(), {7, 10, "p(x) = ( 1 )x ^ 2  + ( 2 )x ^ 1  + ( 2 )"}, {10, 10, direct}, {12, 23, with_prime + " 2"}}},
    {"TwoDividesTheLeadingSoThreeIsReported",
     polynomial("3", {{"2", "2"}, {"3", "1"}, {"6", "0"}}),
     ExitReason::end,
     {polynomial_title(), {7, 10, "p(x) = ( 2 )x ^ 2  + ( 3 )x ^ 1  + ( 6 )"}, {10, 10, direct}, {12, 23, with_prime + " 3"}}},
    {"LargestOfSixPrimesOf30030",
     polynomial("2", {{"2310", "1"}, {"30030", "0"}}),
     ExitReason::end,
     {polynomial_title(), {7, 10, "p(x) = ( 2310 )x ^ 1  + ( 30030 )"}, {10, 10, direct}, {12, 23, with_prime + " 13"}}},
    {"ReversedPolynomialWithTwo",
     polynomial("3", {{"2", "2"}, {"2", "1"}, {"1", "0"}}),
     ExitReason::end,
     {polynomial_title(),
      {7, 10, "p(x) = ( 2 )x ^ 2  + ( 2 )x ^ 1  + ( 1 )"},
      {10, 10, reversed},
      {12, 22, to_reversed},
      {13, 22, "(x^ 2 )p(1/x) com o primo 2"}}},
    // The leading -2 becomes the constant term of the reversal as 2.
    {"NegativeLeadingTermReversed",
     polynomial("3", {{"-2", "3"}, {"2", "1"}, {"1", "0"}}),
     ExitReason::end,
     {polynomial_title(),
      {7, 10, "p(x) = (-2 )x ^ 3  + ( 2 )x ^ 1  + ( 1 )"},
      {10, 10, reversed},
      {12, 22, to_reversed},
      {13, 22, "(x^ 3 )p(1/x) com o primo 2"}}},
    {"SquareOfTheOnlyPrimeDividesTheConstant",
     polynomial("3", {{"1", "2"}, {"4", "1"}, {"4", "0"}}),
     ExitReason::end,
     {polynomial_title(), {7, 10, "p(x) = ( 1 )x ^ 2  + ( 4 )x ^ 1  + ( 4 )"}, {10, 10, no_verdict}}},
    {"SquarePlusOne",
     polynomial("2", {{"1", "2"}, {"1", "0"}}),
     ExitReason::end,
     {polynomial_title(), {7, 10, "p(x) = ( 1 )x ^ 2  + ( 1 )"}, {10, 10, no_verdict}}},
    {"SingleTermFive", polynomial("1", {{"5", "0"}}), ExitReason::end, {polynomial_title(), {7, 10, "p(x) = ( 5 )"}, {10, 10, no_verdict}}},
    // 6 and 9 divide 18 but are not prime: listing them would report 9.
    {"CompositeDivisorsAreNeverTried",
     polynomial("2", {{"6", "1"}, {"18", "0"}}),
     ExitReason::end,
     {polynomial_title(), {7, 10, "p(x) = ( 6 )x ^ 1  + ( 18 )"}, {10, 10, no_verdict}}},
    {"MiddleCoefficientNotDivisible",
     polynomial("3", {{"2", "3"}, {"-4", "1"}, {"6", "0"}}),
     ExitReason::end,
     {polynomial_title(), {7, 10, "p(x) = ( 2 )x ^ 3  + (-4 )x ^ 1  + ( 6 )"}, {10, 10, no_verdict}}},
};
INSTANTIATE_TEST_SUITE_P(Verdict, EisentestSession, testing::ValuesIn(verdict_cases),
                         [](const auto& info) { return std::string(info.param.name); });

const SessionCase error_cases[] = {
    {"ConstantTermBeyond16BitsOverflows",
     polynomial("2", {{"1", "1"}, {"40000", "0"}}),
     ExitReason::error,
     {polynomial_title(), {7, 10, "p(x) = ( 1 )x ^ 1  + ( 40000 )"}, error_row(9, 6)}},
    {"MiddleCoefficientBeyond16BitsOverflowsWhenReached",
     polynomial("3", {{"1", "2"}, {"40000", "1"}, {"2", "0"}}),
     ExitReason::error,
     {polynomial_title(), {7, 10, "p(x) = ( 1 )x ^ 2  + ( 40000 )x ^ 1  + ( 2 )"}, error_row(9, 6)}},
    {"SingleTermZeroDividesByZero",
     polynomial("1", {{"0", "0"}}),
     ExitReason::error,
     {polynomial_title(), {7, 10, "p(x) = ( 0 )"}, error_row(9, 11)}},
    // R = 4: the third term is read but element 4, never entered, is the constant.
    {"CountThreeAndAHalfShowsZeroConstant",
     polynomial("3.5", {{"1", "2"}, {"2", "1"}, {"3", "0"}}),
     ExitReason::error,
     {polynomial_title(), {7, 10, "p(x) = ( 1 )x ^ 2  + ( 2 )x ^ 1  + ( 0 )"}, error_row(9, 11)}},
    {"CountZeroStopsAtTheFirstTest",
     polynomial("0", {}),
     ExitReason::error,
     {polynomial_title(), {7, 10, "p(x) = ( 0 )"}, error_row(9, 9)}},
    {"CountHalfRoundsToZero", polynomial("0.5", {}), ExitReason::error, {polynomial_title(), {7, 10, "p(x) = ( 0 )"}, error_row(9, 9)}},
    {"CountBeyond16BitsOverflows", polynomial("32767.5", {}), ExitReason::error, {error_row(2, 6)}},
    {"ArraysOver65535BytesAreOutOfMemory", polynomial("16383", {}), ExitReason::error, {error_row(2, 7)}},
    {"CountOfMinusTwoIsOutOfMemory", polynomial("-1.5", {}), ExitReason::error, {error_row(2, 7)}},
    // R = -1: the arrays hold no element, so the root check is out of range.
    {"CountOfMinusOneIsOutOfRange",
     polynomial("-1", {}),
     ExitReason::error,
     {{1, 7, instructions}, {3, 19, in_order}, error_row(7, 9)}},
};
INSTANTIATE_TEST_SUITE_P(Error, EisentestSession, testing::ValuesIn(error_cases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string shade(int count) { return std::string(static_cast<std::size_t>(count), '\xB0'); }

TEST(EisentestTitle, FrameOfShadeAndTheNameThenOneKey) {
  ScriptedHost no_keys;
  SessionRun title = run_scripted(no_keys, eisentest::run_eisentest);
  std::string side = shade(2) + std::string(56, ' ') + shade(2);
  std::string name_row = side;
  // The name is exactly 22 characters long, so the row keeps its 60 cells and the right edge stays
  // in place.
  name_row.replace(18, 22, "CRITERIO DE EISENSTEIN");
  std::vector<Shown> frame = {{9, 10, shade(60)}, {15, 10, shade(60)}};
  for (int row = 10; row <= 14; ++row) frame.push_back({row, 10, row == 12 ? name_row : side});
  expect_screen(title, frame);

  SessionRun count = run_keys("q1");
  EXPECT_EQ(count.at(13, 18), "Quantidade de termos nao nulos do polinomio? 1") << "one key, whatever it is, leaves the title";
}

TEST(EisentestEntry, CountAnswerStartsAtColumn63) {
  // The question covers columns 18 to 61, and one blank separates it from the answer.
  SessionRun run = run_keys("k");
  EXPECT_EQ(run.screen.cursor_row(), 13);
  EXPECT_EQ(run.screen.cursor_column(), 63);
}

// Five blocks fill rows 6 to 25's worth; the sixth scrolls the instructions away.
TEST(EisentestEntry, BlocksScrollPastRow24AndRow25StaysBlank) {
  Terms five(5, {"1", "1"});
  SessionRun run = run_keys(polynomial("6", five));
  std::vector<Shown> expected;
  for (int term = 1; term <= 5; ++term) {
    // A block takes four rows: its heading, two questions and a blank one. The first began on row
    // 6 and has moved up three, so term 5 stands on rows 19 to 21 and term 6 begins on 23.
    int top = 3 + 4 * (term - 1);
    expected.push_back({top, 19, "Termo " + std::to_string(term) + " :"});
    expected.push_back({top + 1, 29, "coeficiente? 1"});
    expected.push_back({top + 2, 29, "expoente? 1"});
  }
  expected.push_back({23, 19, "Termo 6 :"});
  expected.push_back({24, 29, "coeficiente?"});
  expect_screen(run, expected);
  EXPECT_EQ(run.screen.cursor_row(), 24);
  EXPECT_EQ(run.screen.cursor_column(), 42);
}

// 16382.5 rounds to the even 16382, so the arrays fit; term 8192 lies past the
// 8191 elements that can be reached and overflows when its coefficient is stored.
TEST(EisentestEntry, Term8192OverflowsWhenItsCoefficientIsStored) {
  // After 8191 full terms only one coefficient is typed; with no key left over, the stop came once
  // that answer had been read.
  SessionRun run = run_keys(polynomial("16382.5", Terms(8191, {"1", "1"})) + "1\r");
  EXPECT_EQ(run.exit.reason, ExitReason::error);
  EXPECT_EQ(run.keys_left, 0u);
  EXPECT_EQ(run.at(21, 19), "Termo 8192 :");
  EXPECT_EQ(run.at(22, 29), "coeficiente? 1");
  EXPECT_TRUE(run.blank(23)) << "the exponent is never asked for";
  EXPECT_TRUE(std::regex_match(run.at(24, 1), std::regex("Error 6  at pgm-ctr: [0-9]+"))) << run.at(24, 1);
  EXPECT_TRUE(run.blank(25));
}

// Each verdict is followed by three line ends and the run ends without a key wait.
TEST(EisentestEnd, ThreeLineEndsAfterTheVerdictAndNoKeyWait) {
  struct Ending {
    Terms terms;
    // Four rows below the last line of the verdict, one to end that line and three more: row 12
    // gives 16, row 13 of the reversed form gives 17, and row 10 gives 14 when the criterion does
    // not apply.
    int cursor_row;
  };
  const Ending endings[] = {
      {{{"1", "2"}, {"2", "1"}, {"2", "0"}}, 16},
      {{{"2", "2"}, {"2", "1"}, {"1", "0"}}, 17},
      {{{"1", "2"}, {"1", "0"}}, 14},
  };
  for (const Ending& e : endings) {
    SessionRun run = run_keys(polynomial(std::to_string(e.terms.size()), e.terms) + "z");
    EXPECT_EQ(run.exit.reason, ExitReason::end);
    EXPECT_EQ(run.keys_left, 1u) << "the key after the last term is never read";
    EXPECT_EQ(run.screen.cursor_row(), e.cursor_row);
    EXPECT_EQ(run.screen.cursor_column(), 1);
  }
}

}  // namespace
