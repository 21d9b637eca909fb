/*
 * Drives a Console against a ScriptedHost that supplies keys and breaks, then reads the result
 * from the screen model. Tests queue the keys first, because a wait that finds none left ends the
 * run. Failures arrive as two exceptions: RunError carries a code and a place, and ProgramExit
 * carries the reason a run ended. Rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "console/core/console.hpp"
#include "console/numbers/run_error.hpp"
#include "console/core/program_exit.hpp"
#include "console/core/scripted_host.hpp"

using console::Console;
using console::ProgramExit;
using console::RunError;
using console::ScriptedHost;

namespace {

struct Fixture {
  ScriptedHost host;
  // Built from host, so it must stay declared after it: members are initialised in the order of
  // declaration.
  Console console{host};
  int row() const { return console.screen().cursor_row(); }
  int column() const { return console.screen().cursor_column(); }
  // The string is indexed from 0, so column 75 of the screen is index 74 here.
  std::string text(int r) const { return console.screen().row_text(r); }
};

// Returns 0 when the step throws no RunError. Other exceptions pass through to the test.
int error_code(const std::function<void()>& step) {
  try {
    step();
  } catch (const RunError& error) {
    return error.code;
  }
  return 0;
}

// Text stays if column + length - 1 is at most 80: 75 + 6 - 1 = 80 stays, 75 + 7 - 1 = 81 moves.
TEST(ConsoleFitRule, TextMovesToTheNextRowOnlyWhenItWouldPassColumn80) {
  struct Case {
    int column;
    std::size_t length;
    int expected_row;
    int expected_end_column;
  } cases[] = {
      {75, 6, 1, 1},   // ends exactly in column 80: stays, cursor wraps to row 2
      {75, 7, 2, 8},   // one too many: starts row 2
      {1, 80, 1, 1},   // a full row from column 1
      {1, 81, 2, 2},   // longer than a row: new line first, then wraps
  };
  for (const Case& c : cases) {
    Fixture f;
    f.console.locate(1, c.column);
    f.console.print_text(std::string(c.length, 'x'));
    // The final cursor row would not tell where the text began, because text ending in column 80
    // already leaves the cursor on the next row.
    int first_row = f.text(1).find('x') != std::string::npos ? 1 : 2;
    EXPECT_EQ(first_row, c.expected_row) << c.column << "+" << c.length;
    EXPECT_EQ(f.column(), c.expected_end_column) << c.column << "+" << c.length;
  }
}

// Too long for any row, the text still moves to row 2 first, fills it with 80 characters and
// leaves one on row 3.
TEST(ConsoleFitRule, EightyOneCharactersLeaveRowOneAndWrapTheLastOntoRowThree) {
  Fixture f;
  f.console.print_text(std::string(81, 'y'));
  EXPECT_EQ(f.text(1), std::string(80, ' '));
  EXPECT_EQ(f.text(2), std::string(80, 'y'));
  EXPECT_EQ(f.text(3)[0], 'y');
  EXPECT_EQ(f.row(), 3);
  EXPECT_EQ(f.column(), 2);
}

TEST(ConsoleFitRule, NumbersMoveWholeAndEmptyTextWritesNothing) {
  Fixture f;
  f.console.locate(5, 75);
  f.console.print_number(12345);  // " 12345 " is 7 characters
  EXPECT_EQ(f.text(6).substr(0, 7), " 12345 ");
  EXPECT_EQ(f.text(5), std::string(80, ' '));
  f.console.locate(9, 80);
  f.console.print_text("");
  EXPECT_EQ(f.row(), 9);
  EXPECT_EQ(f.column(), 80);
}

// Filling column 80 has already put the cursor on row 2, so the line end moves it on to row 3 and
// row 2 stays blank.
TEST(ConsoleOutput, EndLineAfterAFullRowLeavesAnEmptyRow) {
  Fixture f;
  f.console.print_text(std::string(80, 'a'));
  f.console.end_line();
  EXPECT_EQ(f.text(2), std::string(80, ' '));
  EXPECT_EQ(f.row(), 3);
}

// The count is (n & 255) % 80: 100 gives 20, -1 gives 255 and then 15, and 265 gives 9. Ten blanks
// from column 75 put six on row 1 and four on row 2.
TEST(ConsoleOutput, PrintSpacesUsesTheLowByteModulo80AndWrapsWithoutTheFitRule) {
  struct Case {
    int n;
    int start_column;
    int end_row;
    int end_column;
  } cases[] = {
      {80, 1, 1, 1}, {100, 1, 1, 21}, {-1, 1, 1, 16}, {256 + 9, 1, 1, 10}, {10, 75, 2, 5}, {30, 1, 1, 31},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.console.locate(1, c.start_column);
    f.console.print_spaces(c.n);
    EXPECT_EQ(f.row(), c.end_row) << c.n;
    EXPECT_EQ(f.column(), c.end_column) << c.n;
  }
}

TEST(ConsoleOutput, LocateRange) {
  Fixture f;
  f.console.locate(25, 1);
  // A line end on row 25 leads to row 24, not past the bottom of the screen.
  f.console.end_line();
  EXPECT_EQ(f.row(), 24);
  EXPECT_EQ(f.column(), 1);
  for (auto place : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    int r = place.first, c = place.second;  // clang before 16 captures no structured binding
    Fixture g;
    g.console.locate(3, 4);
    // A refused place must leave the cursor where it was, so the range check has to come before
    // any move.
    EXPECT_EQ(error_code([&] { g.console.locate(r, c); }), 5) << r << "," << c;
    EXPECT_EQ(g.row(), 3);
    EXPECT_EQ(g.column(), 4);
  }
}

TEST(ConsoleOutput, ClearScreenBlanksEveryRowAndHomesTheCursor) {
  Fixture f;
  f.console.locate(25, 1);
  f.console.print_text("row 25");
  f.console.locate(12, 40);
  f.console.print_text("middle");
  f.console.clear_screen();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.text(r), std::string(80, ' ')) << r;
  EXPECT_EQ(f.row(), 1);
  EXPECT_EQ(f.column(), 1);
}

// The results are raw code page bytes, not UTF-8: 240 is the single byte F0. Codes run from 0 to
// 255 and repeat counts from 0 to 32767.
TEST(ConsoleTexts, CharTextAndRepeatCharCheckTheirArguments) {
  EXPECT_EQ(Console::char_text(240), "\xF0");
  EXPECT_EQ(Console::repeat_char(3, 205), "\xCD\xCD\xCD");
  EXPECT_EQ(Console::repeat_char(0, 65), "");
  EXPECT_EQ(error_code([] { Console::char_text(256); }), 5);
  EXPECT_EQ(error_code([] { Console::char_text(-1); }), 5);
  EXPECT_EQ(error_code([] { Console::repeat_char(-1, 65); }), 5);
  EXPECT_EQ(error_code([] { Console::repeat_char(32768, 65); }), 5);
  EXPECT_EQ(error_code([] { Console::repeat_char(1, 300); }), 5);
}

TEST(ConsoleKeys, ReadKeysGivesCharacterCodesWithoutEchoAndZeroForKeysWithoutOne) {
  Fixture f;
  f.host.key(0, console::scan::right).type("a");
  // The length is given because the string starts with a NUL, the code of the arrow key, and would
  // otherwise be cut to nothing.
  EXPECT_EQ(f.console.read_keys(2), std::string("\0a", 2));
  EXPECT_EQ(f.row(), 1);
  EXPECT_EQ(f.column(), 1);
  EXPECT_EQ(f.text(1), std::string(80, ' '));
  // The script is empty by now, so a count of zero has to return without waiting for a key.
  EXPECT_EQ(f.console.read_keys(0), "");
  EXPECT_EQ(error_code([&] { f.console.read_keys(-1); }), 5);
}

TEST(ConsoleKeys, EveryWaitPresentsTheScreenFirst) {
  Fixture f;
  f.console.print_text("visible");
  f.host.type("k");
  f.console.read_keys(1);
  // last_frame is what the host was shown, not the console's own screen, so this fails if the wait
  // starts before the screen is presented.
  EXPECT_EQ(f.host.last_frame().row_text(1).substr(0, 7), "visible");
}

TEST(LineEditor, KeepsAtMost255CharactersAndEndsTheLine) {
  Fixture f;
  f.host.type(std::string(300, '7') + "\r");
  f.console.input_line("N: ", false, false);
  EXPECT_EQ(f.console.input_text(), std::string(255, '7'));
  // 3 prompt + 255 typed = 258 cells: rows 1-3 full, 18 on row 4, then the line end.
  EXPECT_EQ(f.text(4).substr(0, 19), std::string(18, '7') + " ");
  EXPECT_EQ(f.row(), 5);
  EXPECT_EQ(f.column(), 1);
}

// The prompt takes columns 75 and 76, so "abcd" ends row 1 and "efgh" starts row 2. Backspace and
// the left arrow erase h and g, Z is added, and Esc erases everything back to column 77. With the
// last argument true, Enter leaves the cursor just after "12", in column 79.
TEST(LineEditor, BackspaceLeftArrowAndEscEraseBackAcrossTheRowBoundary) {
  Fixture f;
  f.console.locate(1, 75);
  f.host.type("abcdefgh").key(8).key(0, console::scan::left).type("Z").key(27).type("12\r");
  f.console.input_line("> ", false, true);
  EXPECT_EQ(f.console.input_text(), "12");
  EXPECT_EQ(f.text(1).substr(74), "> 12  ");
  EXPECT_EQ(f.text(2), std::string(80, ' '));
  EXPECT_EQ(f.row(), 1);
  EXPECT_EQ(f.column(), 79);
}

TEST(LineEditor, QuestionMarkIgnoredKeysAndEmptyEnter) {
  Fixture f;
  // None of these keys may echo or enter the text; the second blank after the question mark below
  // shows that nothing was drawn.
  f.host.key(8).key(27).key(9).key(0, console::scan::f1).key(200).key(127).type("\r");
  f.console.input_line("Valor", true, false);
  EXPECT_EQ(f.console.input_text(), "");
  EXPECT_EQ(f.text(1).substr(0, 8), "Valor?  ");
  EXPECT_EQ(f.console.input_number(), 0);
  EXPECT_EQ(f.row(), 2);
}

// The second backspace finds nothing left to erase and must not move the cursor off the screen.
TEST(LineEditor, BackspaceAtTheTopLeftStaysThere) {
  Fixture f;
  f.host.type("a").key(8).key(8).type("\r");
  f.console.input_line("", false, true);
  EXPECT_EQ(f.row(), 1);
  EXPECT_EQ(f.column(), 1);
}

// Each call goes on where the last one stopped in the same typed line, and a line that is used up
// gives 0.
TEST(LineEditor, InputNumberSkipsBlanksAndOneComma) {
  Fixture f;
  f.host.type("  12 , 34\r");
  f.console.input_line("", false, false);
  EXPECT_EQ(f.console.input_number(), 12);
  EXPECT_EQ(f.console.input_number(), 34);
  EXPECT_EQ(f.console.input_number(), 0);
}

// The two line ends bring the cursor to row 3. The print must notice the break before it writes,
// so that row stays blank, and the three keys typed ahead are dropped.
TEST(ConsoleBreak, BreakDuringOutputStopsAtTheNextPrintAndDiscardsInput) {
  Fixture f;
  f.host.type("123");
  f.console.print_spaces(5);  // no break check here
  f.console.end_line();
  f.host.break_on_next_check();
  f.console.end_line();  // nor here
  try {
    f.console.print_text("never");
    FAIL() << "the break was not noticed";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.reason, console::ExitReason::break_key);
  }
  EXPECT_EQ(f.text(3), std::string(80, ' '));
  EXPECT_EQ(f.host.keys_left(), 0u);
}

TEST(ConsoleBreak, BreakAtAKeyWaitEndsTheRun) {
  Fixture f;
  // The keys after the break are still queued when the run ends, and they must be discarded too.
  f.host.type("1").press_break().type("2\r");
  try {
    f.console.input_line("", false, false);
    FAIL();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.reason, console::ExitReason::break_key);
  }
  EXPECT_EQ(f.host.keys_left(), 0u);
}

TEST(ConsoleExit, EndOfInputEndsTheRunLikeEndProgram) {
  Fixture f;
  try {
    f.console.read_keys(1);
    FAIL();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.reason, console::ExitReason::end);
  }
}

// The line end scrolls the x from row 24 to row 23. The message is 26 characters with its closing
// blank, which puts the cursor in column 27.
TEST(ConsoleExit, ErrorMessageStartsOnANewLineAndHasNoLineEnd) {
  Fixture f;
  f.console.locate(24, 10);
  f.console.print_text("x");
  f.console.write_error_message(6, 1234);
  EXPECT_EQ(f.text(23).substr(9, 1), "x");
  EXPECT_EQ(f.text(24).substr(0, 27), "Error 6  at pgm-ctr: 1234  ");
  EXPECT_EQ(f.row(), 24);
  EXPECT_EQ(f.column(), 27);
}

}  // namespace

TEST(ConsoleOutput, PrintNumberOfAValueThatIsNotFiniteIsError6AtTheCallerAndWritesNothing) {
  Fixture f;
  bool stopped = false;
  // The error's place is the line of the print_number call, so that call must stay exactly two
  // lines below this one.
  int line = __LINE__ + 2;
  try {
    f.console.print_number(std::numeric_limits<console::Working>::infinity());
  } catch (const RunError& error) {
    stopped = true;
    EXPECT_EQ(error.code, 6);
    EXPECT_EQ(error.place, line);
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(f.text(1), std::string(80, ' '));
}

// Four characters from column 78 would end in column 81, so they move to row 4 and the line end
// leaves row 5. The place is checked by line number again, so the failing call must stay two lines
// below the __LINE__ it is compared with.
TEST(ConsoleOutput, PrintLineAtWritesAtThePlaceEndsTheLineAndStopsAtTheCaller) {
  Fixture f;
  f.console.print_line_at(3, 78, "abcd");
  EXPECT_EQ(f.text(4).substr(0, 4), "abcd");  // the fit rule still moves it
  EXPECT_EQ(f.row(), 5);
  EXPECT_EQ(f.column(), 1);
  int line = __LINE__ + 2;
  try {
    f.console.print_line_at(26, 1, "x");
    ADD_FAILURE() << "no error below the screen";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, 5);
    EXPECT_EQ(error.place, line);
  }
}
