// The terminals people have: 80 x 24 and 80 x 25 run the whole menu, the shell goes on
// below the final screen, and a terminal made too small shows only a notice until it
// is large enough again.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pane_text.hpp"
#include "tests/e2e/tmux_session.hpp"

using e2e::PaneOptions;
using e2e::TmuxSession;
using namespace std::chrono_literals;

namespace {

using pane_text::joined;
using pane_text::repeated;
using pane_text::menu_prompt;



std::string framed(const std::string& text, int length) {
  return std::string(9, ' ') + "║" + std::string(7, ' ') + text + std::string(static_cast<std::size_t>(52 - length), ' ') +
         "║";
}

// The menu as a pane shows it, trailing blanks dropped; row 25 and beyond are empty.
std::vector<std::string> menu_rows(int rows) {
  std::vector<std::string> menu(static_cast<std::size_t>(rows));
  menu[6] = std::string(9, ' ') + "╔" + repeated("═", 24) + " ARITMETICA " + repeated("═", 23) + "╗";
  for (int row = 8; row <= 18; ++row) menu[static_cast<std::size_t>(row - 1)] = framed("", 0);
  menu[9] = framed("1.  Divisores primos de um inteiro", 34);
  menu[11] = framed("2.  M.D.C. e M.M.C. de dois inteiros", 36);
  menu[13] = framed("3.  M.D.C. e M.M.C. de varios inteiros", 38);
  menu[15] = framed("4.  Resolucao da congruencia ax ≡ b ( mod c )", 45);
  menu[18] = std::string(9, ' ') + "╚" + repeated("═", 14) + " pressione a tecla da sua opcao " + repeated("═", 13) + "╝";
  return menu;
}

PaneOptions pane(int columns, int rows) {
  PaneOptions options;
  options.columns = columns;
  options.rows = rows;
  return options;
}

void wait_for(TmuxSession& session, std::string_view text) {
  ASSERT_TRUE(session.wait_for(text)) << "waiting for '" << text << "':\n" << joined(session.rows());
}

// Types into a prompt once it shows; Enter after.
void answer(TmuxSession& session, std::string_view prompt, std::string_view entry) {
  wait_for(session, prompt);
  session.type(entry);
  session.press({"Enter"});
}

class TerminalFitE2E : public testing::TestWithParam<int> {};

TEST_P(TerminalFitE2E, EveryToolWorksAndTheShellGoesOnBelowTheFrame) {
  int rows = GetParam();
  TmuxSession session(e2e::binary("arith"), pane(80, rows));
  wait_for(session, menu_prompt);
  EXPECT_EQ(joined(session.rows()), joined(menu_rows(rows)));
  e2e::Cursor cursor = session.cursor();
  EXPECT_EQ(cursor.row, 17);
  EXPECT_EQ(cursor.column, 1);

  struct Tool {
    const char* key;
    std::vector<std::pair<const char*, const char*>> answers;
    const char* result;
  };
  for (const Tool& tool : {Tool{"1", {{"Valor de N :", "12"}}, "2  2   3"},
                           Tool{"2", {{"primeiro inteiro :", "12"}, {"segundo inteiro :", "18"}}, "mmc( 18 , 12 ) = 36"},
                           Tool{"3", {{"Quantidade de numeros :", "2"}, {"Forneca cada um", "12"}}, ""},
                           Tool{"4", {{"valor de a :", "3"}, {"valor de b :", "1"}, {"valor de c :", "7"}}, "x = -2  +  7 t"}}) {
    SCOPED_TRACE(tool.key);
    session.press({tool.key});
    for (auto [prompt, entry] : tool.answers) answer(session, prompt, entry);
    if (std::string(tool.key) == "3") answer(session, "   12", "18");
    wait_for(session, std::string(tool.key) == "3" ? "Minimo multiplo comum =  36" : tool.result);
    session.press({"Space"});
    wait_for(session, menu_prompt);
    EXPECT_EQ(joined(session.rows()), joined(menu_rows(rows)));
  }

  session.press({"q"});
  ASSERT_EQ(session.wait_exit(), 0);
  wait_for(session, TmuxSession::prompt);
  std::vector<std::string> expected = menu_rows(rows);
  expected[19] = std::string(TmuxSession::prompt);
  expected[19].erase(expected[19].find_last_not_of(' ') + 1);
  EXPECT_EQ(joined(session.rows()), joined(expected)) << "the prompt goes on the row below the frame";
  cursor = session.cursor();
  EXPECT_EQ(cursor.row, 20);
  EXPECT_EQ(cursor.column, static_cast<int>(TmuxSession::prompt.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, TerminalFitE2E, testing::Values(24, 25),
                         [](const testing::TestParamInfo<int>& info) { return "80x" + std::to_string(info.param); });

TEST(TerminalFitE2E, TooSmallShowsOnlyTheNoticeAndGrowingBackRepaintsExactly) {
  TmuxSession session(e2e::binary("arith"), pane(80, 25));
  wait_for(session, menu_prompt);
  std::vector<std::string> before = session.rows();
  e2e::Cursor cursor_before = session.cursor();
  const std::string notice = "arith needs 80 x 24; this terminal is 50 x 15";

  session.resize(50, 15);
  wait_for(session, notice);
  std::vector<std::string> small(15);
  small[0] = notice;
  EXPECT_EQ(joined(session.rows()), joined(small)) << "the notice and no piece of the frame";

  session.resize(80, 25);
  wait_for(session, menu_prompt);
  EXPECT_EQ(joined(session.rows()), joined(before));
  e2e::Cursor cursor = session.cursor();
  EXPECT_EQ(cursor.row, cursor_before.row);
  EXPECT_EQ(cursor.column, cursor_before.column);

  // Keys typed while the terminal is too small are taken as usual.
  session.press({"2"});
  wait_for(session, "Valor do primeiro inteiro : ");
  session.type("1836");
  wait_for(session, "Valor do primeiro inteiro : 1836");
  session.resize(50, 15);
  wait_for(session, notice);
  session.type("311903");
  session.press({"Enter"});
  session.resize(80, 25);
  wait_for(session, "Valor do segundo inteiro : ");
  EXPECT_TRUE(session.wait_for("Valor do primeiro inteiro : 1836311903")) << joined(session.rows());
  answer(session, "Valor do segundo inteiro : ", "1134903170");
  wait_for(session, "mmc( 1836311903 , 1134903170 ) = 2.084036199823433E+018");
  session.press({"Space"});
  wait_for(session, menu_prompt);
  session.press({"x"});
  EXPECT_EQ(session.wait_exit(), 0);
  EXPECT_EQ(session.stty_after(), session.stty_before());
}

// The notice's text, rows joined with a blank, when it is one of its forms, whole and
// naming this size; why not otherwise.
std::optional<std::string> notice_fault(const std::vector<std::string>& rows, int columns, int height) {
  std::string size = std::to_string(columns) + " x " + std::to_string(height);
  std::string short_size = std::to_string(columns) + "x" + std::to_string(height);
  const std::string forms[] = {"arith needs 80 x 24; this terminal is " + size, "arith needs 80x24; has " + short_size,
                               "needs 80x24", "80x24", ""};
  std::string text;
  bool ended = false;
  for (int row = 0; row < height; ++row) {
    std::string line = row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : "";
    if (line.empty()) {
      ended = true;
      continue;
    }
    if (ended) return "a row after the notice's end: " + line;
    if (static_cast<int>(line.size()) > columns) return "a row wider than the pane: " + line;
    text += (text.empty() ? "" : " ") + line;
  }
  // The full form fits on one row wherever there are columns for it.
  if (static_cast<int>(forms[0].size()) <= columns && text != forms[0]) return "not the full form: " + text;
  for (const std::string& form : forms) {
    if (text == form) return std::nullopt;
  }
  return "not a form of the notice: " + text;
}

// Every size below 80 x 24, one row high included (where terminals ignore the region
// reset, so it does not home the cursor): the notice whole and true, and nothing else.
// Eight panes share the sizes, a column in eight each.
TEST(TerminalFitE2E, TheNoticeIsWholeAndTrueAtEverySizeBelow80x24) {
  constexpr int panes = 8;
  auto sweep = [](int first_column) -> std::vector<std::string> {
    std::vector<std::string> faults;
    TmuxSession session(e2e::binary("arith"), pane(80, 25));
    if (!session.wait_for(menu_prompt)) return {"no menu"};
    for (int columns = first_column; columns <= 80 && faults.size() < 5; columns += panes) {
      for (int rows = 1; rows <= 23 && faults.size() < 5; ++rows) {
        session.resize(columns, rows);
        std::optional<std::string> fault;
        auto give_up = std::chrono::steady_clock::now() + e2e::patience;
        // Once right, still right a moment later: the repaint after the resize has come.
        for (int right = 0; right < 2 && std::chrono::steady_clock::now() < give_up;) {
          std::this_thread::sleep_for(2ms);
          fault = notice_fault(session.rows(), columns, rows);
          right = fault ? 0 : right + 1;
        }
        if (fault) faults.push_back(std::to_string(columns) + " x " + std::to_string(rows) + ": " + *fault);
      }
    }
    session.resize(80, 25);
    if (!session.wait_for(menu_prompt)) faults.push_back("no menu at 80 x 25 again");
    session.press({"x"});
    if (session.wait_exit() != 0) faults.push_back("did not end with status 0");
    return faults;
  };
  std::vector<std::future<std::vector<std::string>>> sweeps;
  for (int first = 1; first <= panes; ++first) sweeps.push_back(std::async(std::launch::async, sweep, first));
  for (auto& one : sweeps) {
    for (const std::string& fault : one.get()) ADD_FAILURE() << fault;
  }
}

}  // namespace
