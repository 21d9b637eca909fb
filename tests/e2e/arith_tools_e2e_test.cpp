/*
 * Drives the four tools of the arith menu from the menu key to the result and back, as one
 * parameterised test over the table in tool_cases. For each step the test waits until the expected
 * text is shown and only then types, which keeps keys and prompts in step. It then compares the
 * 25-row picture of the result, checks that the program waits for a key, and goes back to the menu
 * and out. The menu picture is built here from whole strings, so glyph counts are passed by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pane_text.hpp"
#include "tests/e2e/tmux_session.hpp"

using e2e::TmuxSession;
using namespace std::chrono_literals;

namespace {

using pane_text::first_25;
using pane_text::joined;
using pane_text::repeated;
using pane_text::menu_prompt;



// The count must not be negative: the cast would turn it into a huge length.
std::string spaces(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// A picture of 25 rows, blank but for the rows given (row number, text from column 1).
std::vector<std::string> picture(const std::vector<std::pair<int, std::string>>& filled) {
  // Row numbers must lie in 1 to 25, as nothing checks them. If a row is given twice, the later
  // text wins.
  std::vector<std::string> rows(25);
  for (const auto& [row, text] : filled) rows[static_cast<std::size_t>(row - 1)] = text;
  return rows;
}

// The inside of the frame is 59 columns wide, and size() would count bytes, so callers pass the
// number of glyphs. Option 4 has 45 glyphs though its sign takes several bytes; with the 7 leading
// blanks that is 52, leaving 7 blanks before the right edge. The top row adds up the same way: 24
// + 12 + 23 = 59.
std::vector<std::string> menu_picture() {
  auto framed = [](const std::string& inner, int glyphs) { return spaces(9) + "║" + inner + spaces(59 - glyphs) + "║"; };
  auto option = [&](const std::string& text, int glyphs) { return framed(spaces(7) + text, 7 + glyphs); };
  std::vector<std::pair<int, std::string>> rows{
      {7, spaces(9) + "╔" + repeated("═", 24) + " ARITMETICA " + repeated("═", 23) + "╗"},
      {19, spaces(9) + "╚" + repeated("═", 14) + " " + menu_prompt + " " + repeated("═", 13) + "╝"}};
  for (int r : {8, 9, 11, 13, 15, 17, 18}) rows.emplace_back(r, framed("", 0));
  rows.emplace_back(10, option("1.  Divisores primos de um inteiro", 34));
  rows.emplace_back(12, option("2.  M.D.C. e M.M.C. de dois inteiros", 36));
  rows.emplace_back(14, option("3.  M.D.C. e M.M.C. de varios inteiros", 38));
  rows.emplace_back(16, option("4.  Resolucao da congruencia ax ≡ b ( mod c )", 45));
  return picture(rows);
}

// One tool as a user drives it: each step waits for what the screen should show,
// then types. Corrections use Backspace or the Left arrow, as a user would.
struct Step {
  std::string shown;
  std::vector<std::string> keys;  // tmux key names; plain characters stand for themselves
};

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
// The marker is the text awaited before the whole picture is compared.
struct ToolCase {
  const char* name;  // a test name
  std::vector<Step> steps;
  std::string result_marker;
  std::vector<std::string> result;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ToolCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const ToolCase& tool, std::ostream* out) { *out << tool.name; }

// Splits text into one key per character: "125" becomes "1", "2", "5".
std::vector<std::string> chars(const std::string& text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

// Lets key lists be chained in the table. The left list is taken by value and extended, so the
// shared constants stay unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> enter_key{"Enter"};
const std::vector<std::string> backspace_key{"BSpace"};
const std::vector<std::string> left{"Left"};

// Typing slips are part of the input. 125 less its last digit is 12 = 2 * 2 * 3. The two large
// numbers are neighbouring Fibonacci numbers, so their gcd is 1 and their lcm is the full product,
// about 2.08E+018. 19, Left, 8 gives 18, and 12, 18, 30 have gcd 6 and lcm 180. For 4x = 6 mod 10
// the gcd is 2, so solutions lie 10 / 2 = 5 apart, and x = -6 fits because -24 and 6 differ by 30.
std::vector<ToolCase> tool_cases() {
  return {
      {"PrimeDivisors",
       {{menu_prompt, {"1"}}, {"Valor de N :", chars("125") + backspace_key + enter_key}},
       "Divisores primos de",
       picture({{11, repeated("─", 25) + " Divisores primos de  12 " + repeated("─", 29)},
                {13, spaces(9) + "2  2   3"},
                {15, repeated("─", 79)}})},
      {"GcdLcmTwo",
       {{menu_prompt, {"2"}},
        {"Valor do primeiro inteiro :", chars("1836311903") + enter_key},
        {"Valor do segundo inteiro :", chars("1134903171") + backspace_key + chars("0") + enter_key}},
       "mmc(",
       picture({{10, spaces(19) + "mdc( 1836311903 , 1134903170 ) = 1"},
                {12, spaces(19) + "mmc( 1836311903 , 1134903170 ) = 2.084036199823433E+018"},
                {18, spaces(19) + " 1  = ( 433494437 )( 1836311903 ) + (-701408733 )("},
                {19, " 1134903170 )"}})},
      {"GcdLcmMany",
       {{menu_prompt, {"3"}},
        {"Quantidade de numeros :", chars("3") + enter_key},
        {"Forneca cada um dos numeros :", chars("12") + enter_key},
        {spaces(30) + "12", chars("19") + left + chars("8") + enter_key},
        {spaces(30) + "18", chars("300") + backspace_key + enter_key}},
       "Minimo multiplo comum",
       picture({{10, "Numeros :"},
                {13, " 12     18     30"},
                {16, "Maximo divisor comum =  6"},
                {18, "Minimo multiplo comum =  180"}})},
      {"SolveCongruence",
       {{menu_prompt, {"4"}},
        {"Forneca o valor de a :", chars("4") + enter_key},
        {"Forneca o valor de b :", chars("6") + enter_key},
        {"Forneca o valor de c :", chars("107") + backspace_key + enter_key}},
       "Solucao geral",
       picture({{7, spaces(19) + "Congruencia :"},
                {9, spaces(24) + " 4 x ≡ 6 ( mod 10 )"},
                {12, spaces(19) + "Solucao geral :"},
                {14, spaces(24) + "x = -6  +  5 t"},
                {16, spaces(24) + "( t e' um inteiro qualquer )"}})},
  };
}

// Sends the keys in separate calls, one after another, and not as a single burst.
void press_all(TmuxSession& session, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) session.press({key});
}

class ArithToolsE2E : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ArithToolsE2E, FromMenuKeyToResultKeyWaitAndMenuAgain) {
  const ToolCase& tool = GetParam();
  TmuxSession session(e2e::binary("arith"));
  for (const Step& step : tool.steps) {
    // For the list of numbers the awaited text is the previous number in its column, so the next
    // one is not typed before that one shows.
    ASSERT_TRUE(session.wait_for(step.shown)) << "waiting for '" << step.shown << "'\n" << joined(session.rows());
    press_all(session, step.keys);
  }
  ASSERT_TRUE(session.wait_for(tool.result_marker)) << joined(session.rows());
  EXPECT_EQ(first_25(session.rows()), tool.result) << joined(session.rows());

  // The key wait shows nothing and changes nothing until a key comes.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(first_25(session.rows()), tool.result) << joined(session.rows());
  // No status within the short wait means that the program has not ended.
  EXPECT_FALSE(session.wait_exit(50ms).has_value()) << "the program must still be waiting";

  // x would end the program at the menu; after a tool it only brings the menu back.
  session.press({"x"});
  ASSERT_TRUE(session.wait_for(menu_prompt)) << joined(session.rows());
  // The full comparison also shows that nothing of the tool's result is left around the menu.
  EXPECT_EQ(first_25(session.rows()), menu_picture()) << joined(session.rows());
  EXPECT_FALSE(session.wait_exit(50ms).has_value());

  // The same key now reaches the menu itself, where it ends the program with status 0.
  session.press({"x"});
  std::optional<int> status = session.wait_exit();
  ASSERT_TRUE(status.has_value()) << joined(session.rows());
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(session.stty_after(), session.stty_before());
}

// The last argument names the instances after the case, giving names that end in /PrimeDivisors
// and so on instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Tools, ArithToolsE2E, ::testing::ValuesIn(tool_cases()),
                         [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

}  // namespace
