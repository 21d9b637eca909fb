/*
 * Compares the menu screen cell by cell with rows rebuilt here from frame codes and captions, and
 * checks how a key or a break ends the program. expected_menu_row builds one row and expect_menu
 * compares the 25 rows. The tests run a script first and then call expect_menu, so whatever ends
 * the run must also leave the menu untouched.
 */
#include <gtest/gtest.h>

#include "arith/arith_program.hpp"
#include "session_support.hpp"

using console::ExitReason;
using console::ScriptedHost;

namespace {

// The codes come as int because 201 or 240 in a brace list of char would be a narrowing error
// where char is signed.
std::string cp437(std::initializer_list<int> codes) {
  std::string text;
  for (int c : codes) text.push_back(static_cast<char>(c));
  return text;
}

std::string expected_menu_row(int row) {
  std::string line(80, ' ');
  // Columns count from 1. The text replaces cells, so a caption must be put after the frame row it
  // interrupts.
  auto put = [&](int column, const std::string& text) { line.replace(static_cast<std::size_t>(column - 1), text.size(), text); };
  if (row == 7 || row == 19) {
    put(10, cp437({row == 7 ? 201 : 200}) + std::string(59, '\xCD') + cp437({row == 7 ? 187 : 188}));
    if (row == 7) put(35, " ARITMETICA ");
    if (row == 19) put(25, " pressione a tecla da sua opcao ");
  } else if (row >= 8 && row <= 18) {
    put(10, cp437({186}));
    put(70, cp437({186}));
    if (row == 10) put(18, "1.  Divisores primos de um inteiro");
    if (row == 12) put(18, "2.  M.D.C. e M.M.C. de dois inteiros");
    if (row == 14) put(18, "3.  M.D.C. e M.M.C. de varios inteiros");
    if (row == 16) put(18, "4.  Resolucao da congruencia ax " + cp437({240}) + " b ( mod c )");
  }
  return line;
}

void expect_menu(const SessionRun& run) {
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(run.row(row), expected_menu_row(row)) << "row " << row;
}

TEST(ArithMenu, EveryCellOfTheMenuAndTheCursorBelowOption4) {
  ScriptedHost host;
  host.type("x");
  SessionRun run = run_scripted(host, arith::run_arith);
  expect_menu(run);
  EXPECT_EQ(run.exit.reason, ExitReason::end);
  EXPECT_EQ(run.screen.cursor_row(), 17);
  EXPECT_EQ(run.screen.cursor_column(), 1);
}

TEST(ArithMenu, KeysOtherThanOneToFourEndAtOnce) {
  // Code 0 with a scan code stands for a key that has no character.
  for (console::Key key : {console::Key{'0'}, console::Key{'5'}, console::Key{'9'}, console::Key{'a'}, console::Key{' '},
                           console::Key{13}, console::Key{27}, console::Key{0, 72}, console::Key{0, 59}}) {
    ScriptedHost host;
    // The 1 would open a tool if the menu read on, so it must still be waiting at the end.
    host.key(key.code, key.scan).type("1");
    SessionRun run = run_scripted(host, arith::run_arith);
    EXPECT_EQ(run.exit.reason, ExitReason::end) << int(key.code);
    EXPECT_EQ(run.keys_left, 1u) << "the key after the ending one is never read";
    expect_menu(run);
  }
}

TEST(ArithMenu, BreakAtTheMenuEndsTheRunWithTheMenuShown) {
  ScriptedHost host;
  host.press_break().type("1");
  SessionRun run = run_scripted(host, arith::run_arith);
  EXPECT_EQ(run.exit.reason, ExitReason::break_key);
  EXPECT_EQ(run.keys_left, 0u) << "waiting input is discarded";
  expect_menu(run);
}

}  // namespace
