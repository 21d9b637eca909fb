/*
 * Checks that the bytes a Renderer sends make a terminal show a Screen, with VtEmulator in the
 * place of the terminal. A test edits the Screen, takes a frame, feeds it to the emulator and
 * compares cells and cursor. A frame holds only what differs from the renderer's picture of the
 * terminal, so the bytes have to reach the same emulator complete and in order, until invalidate
 * or resize drops that picture. Further tests limit the number of bytes sent, read the notice
 * shown on a terminal that is too small, and check the state in which finish leaves the terminal.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/render/cp437.hpp"
#include "console/render/renderer.hpp"
#include "console/core/screen.hpp"
#include "tests/support/vt_emulator.hpp"

using console::Renderer;
using console::Screen;

namespace {

constexpr int width = Screen::columns;

void print(Screen& screen, std::string_view text) {
  // The cast keeps codes above 127 from becoming negative where char is signed.
  for (char c : text) screen.put_glyph(static_cast<std::uint8_t>(c));
}

void print_at(Screen& screen, int row, int column, std::string_view text) {
  screen.set_cursor(row, column);
  print(screen, text);
}

std::string repeat(int count, std::uint8_t code) { return std::string(static_cast<std::size_t>(count), static_cast<char>(code)); }

// The titles are printed after the frame because they overwrite part of its top and bottom lines.
// The cursor ends at row 17, column 1, and NothingChangedSendsNothing relies on that place.
void draw_menu(Screen& screen) {
  screen.blank_rows(1, Screen::rows);
  for (int row = 8; row <= 18; ++row) {
    print_at(screen, row, 10, "\xBA");
    print_at(screen, row, 70, "\xBA");
  }
  print_at(screen, 7, 10, "\xC9" + repeat(59, 0xCD) + "\xBB");
  print_at(screen, 19, 10, "\xC8" + repeat(59, 0xCD) + "\xBC");
  print_at(screen, 19, 25, " pressione a tecla da sua opcao ");
  print_at(screen, 7, 35, " ARITMETICA ");
  print_at(screen, 10, 18, "1.  Divisores primos de um inteiro");
  print_at(screen, 12, 18, "2.  M.D.C. e M.M.C. de dois inteiros");
  print_at(screen, 14, 18, "3.  M.D.C. e M.M.C. de varios inteiros");
  print_at(screen, 16, 18, "4.  Resolucao da congruencia ax \xF0 b ( mod c )");
  screen.set_cursor(17, 1);
}

// The terminal must show the grid and the cursor exactly, reached by safe bytes only.
::testing::AssertionResult shows(const VtEmulator& terminal, const Screen& screen) {
  // Returns on the first pass, so the first fault is the one reported; with no faults the loop
  // falls through to the cell comparison.
  for (const std::string& fault : terminal.faults()) return ::testing::AssertionFailure() << "fault: " << fault;
  for (int row = 1; row <= Screen::rows; ++row) {
    for (int column = 1; column <= width; ++column) {
      // Cells are compared as the characters they show, not as codes, since the terminal knows
      // only characters.
      char32_t wanted = console::cp437_to_unicode(screen.cell(row, column).code);
      if (terminal.at(row, column) != wanted) {
        return ::testing::AssertionFailure() << "cell " << row << "," << column << " shows U+" << std::hex
                                             << static_cast<unsigned>(terminal.at(row, column)) << ", wanted U+"
                                             << static_cast<unsigned>(wanted);
      }
    }
  }
  if (terminal.cursor_row() != screen.cursor_row() || terminal.cursor_column() != screen.cursor_column()) {
    return ::testing::AssertionFailure() << "cursor at " << terminal.cursor_row() << "," << terminal.cursor_column()
                                         << ", wanted " << screen.cursor_row() << "," << screen.cursor_column();
  }
  return ::testing::AssertionSuccess();
}

// UTF-8 bytes of the cells whose glyph differs between two screens.
std::size_t changed_glyph_bytes(const Screen& before, const Screen& after) {
  // Counts glyph bytes alone, without cursor moves or other sequences, so a caller has to allow
  // something on top of it for a real frame.
  std::size_t bytes = 0;
  for (int row = 1; row <= Screen::rows; ++row) {
    for (int column = 1; column <= width; ++column) {
      std::uint8_t old_code = before.cell(row, column).code;
      std::uint8_t new_code = after.cell(row, column).code;
      if (console::cp437_to_unicode(old_code) != console::cp437_to_unicode(new_code)) {
        bytes += console::cp437_to_utf8(new_code).size();
      }
    }
  }
  return bytes;
}

// What the renderer believes the terminal shows must be what it shows.
::testing::AssertionResult believes(const Renderer& renderer, const VtEmulator& terminal) {
  const console::TerminalPicture& picture = renderer.picture();
  // The terminal may have fewer rows than the screen, and only rows present in both can be
  // compared.
  for (int row = 1; row <= std::min(Screen::rows, terminal.rows()); ++row) {
    for (int column = 1; column <= width; ++column) {
      std::int16_t code = picture.cells[row - 1][column - 1];
      // An unknown cell claims nothing about the terminal, so it cannot be wrong.
      if (code == console::TerminalPicture::unknown) continue;
      if (console::cp437_to_unicode(static_cast<std::uint8_t>(code)) != terminal.at(row, column)) {
        return ::testing::AssertionFailure() << "the picture is wrong at " << row << "," << column;
      }
    }
  }
  // After a glyph in the last column a terminal holds its cursor there until the next glyph wraps
  // it. While that wrap is pending the picture's position is not compared.
  if (picture.cursor_known && !picture.wrap_pending &&
      (picture.cursor_row != terminal.cursor_row() || picture.cursor_column != terminal.cursor_column())) {
    return ::testing::AssertionFailure() << "the picture's cursor is wrong";
  }
  return ::testing::AssertionSuccess();
}

// The renderer on a terminal full of glyphs it cannot know.
struct Rig {
  explicit Rig(int rows = 25) : renderer(rows), terminal(rows) {}
  // Takes a frame and feeds it at once, which keeps the renderer's picture and the terminal in
  // step. A frame taken without being fed would leave the picture ahead of the terminal. The bytes
  // are returned so that a test can measure or search them.
  std::string flush() {
    std::string bytes = renderer.frame(screen);
    terminal.feed(bytes);
    return bytes;
  }
  Screen screen;
  Renderer renderer;
  VtEmulator terminal;
};

TEST(Renderer, FollowsAVariedSessionExactly) {
  Rig rig;
  Screen& s = rig.screen;
  // A failed ASSERT_TRUE leaves only the lambda, so the session continues and the step names tell
  // which frames went wrong.
  auto check = [&](const char* step) {
    rig.flush();
    ASSERT_TRUE(shows(rig.terminal, s)) << step;
  };
  check("first frame over old terminal text");
  draw_menu(s);
  check("menu");
  s.blank_rows(1, Screen::rows);
  s.set_cursor(1, 1);
  print(s, "Digite N: ");
  check("prompt");
  for (char c : std::string("1836311903")) {
    s.put_glyph(static_cast<std::uint8_t>(c));
    check("typing");
  }
  // A backspace as three edits: back, a blank over the character, which moves the cursor forward
  // again, and back once more.
  for (int i = 0; i < 3; ++i) {
    s.step_back();
    s.put_glyph(' ');
    s.step_back();
    check("backspace");
  }
  // From row 20, the first four lines bring the cursor down to row 24; the other four each scroll
  // the screen by one.
  s.set_cursor(20, 1);
  for (int line = 0; line < 8; ++line) {
    print(s, "linha " + std::to_string(line) + " com texto");
    s.new_line();
    check("one scroll per frame");
  }
  // No frame is taken between these lines, so the renderer meets a shift of three rows in one go.
  for (int line = 0; line < 3; ++line) {
    print(s, "bloco " + std::to_string(line));
    s.new_line();
  }
  check("three scrolls at once");
  print_at(s, 25, 1, "linha 25 fica");
  s.set_cursor(24, 1);
  // Thirty lines push out all that rows 1 to 24 held, so nothing of the old text is left to shift.
  // Row 25 lies outside the scrolling rows and keeps its text.
  for (int line = 0; line < 30; ++line) s.new_line();
  check("more scrolls than rows");
  // Eighty glyphs fill the row to column 80. The screen's cursor is then on the next row, while a
  // terminal would still have the wrap pending, so the renderer has to settle the difference.
  print_at(s, 10, 1, std::string(80, '#'));
  check("full row, cursor wrapped to the next");
  print_at(s, 12, 79, "ab");
  print(s, "c");
  check("column 80 then the next row");
  // Five glyphs from column 75 end at column 79, which leaves the cursor on the last cell of the
  // screen for the next step.
  print_at(s, 25, 75, "fim!!");
  check("row 25 to column 79");
  print(s, "Z");
  check("row 25 column 80, then the model scrolls");
  // The 256 codes take three rows and 16 cells. Codes such as 27 must arrive as glyphs, since the
  // raw byte would act as a control on the terminal.
  std::string all_codes;
  for (int code = 0; code < 256; ++code) all_codes += static_cast<char>(code);
  print_at(s, 3, 1, all_codes);
  check("every code");
  s.set_cursor(5, 40);
  check("cursor only");
  s.set_cursor(24, 80);
  check("cursor at row 24 column 80");
  s.blank_rows(1, 24);
  s.set_cursor(1, 1);
  check("clear but row 25");
  s.blank_rows(25, 25);
  check("clear all");
}

TEST(Renderer, RandomEditsStayExact) {
  // std::mt19937 gives the same sequence for the same seed on every platform, so a failing step
  // number can be reached again.
  std::mt19937 random(20240601);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Rig rig;
  Screen& s = rig.screen;
  for (int step = 0; step < 3000; ++step) {
    switch (pick(10)) {
      case 0:
        s.set_cursor(1 + pick(Screen::rows), 1 + pick(width));
        break;
      case 1:
        s.new_line();
        break;
      case 2:
        s.step_back();
        break;
      case 3:
        // With one step in ten coming here, the screen is blanked about once in 200 steps, seldom
        // enough for text to build up and scroll.
        if (pick(20) == 0) s.blank_rows(1, 1 + pick(Screen::rows));
        break;
      case 4:
        // Up to 99 copies of one code, more than a row holds, so that runs cross column 80.
        print(s, std::string(static_cast<std::size_t>(pick(100)), static_cast<char>(pick(256))));
        break;
      default: {
        std::string text;
        for (int n = pick(12); n > 0; --n) text += static_cast<char>(pick(3) == 0 ? ' ' : 32 + pick(223));
        print(s, text);
      }
    }
    // A frame comes after about one step in three, so most frames carry several edits at once.
    if (pick(3) == 0) {
      rig.flush();
      ASSERT_TRUE(shows(rig.terminal, s)) << "step " << step;
      // A wrong picture can go unseen while the terminal still looks right, and would show only
      // when a later edit is skipped as already done. Checking it here catches the error at its
      // own step.
      ASSERT_TRUE(believes(rig.renderer, rig.terminal)) << "step " << step;
    }
  }
}

TEST(Renderer, FirstFrameAfterInvalidateRepaintsEveryCell) {
  Rig rig;
  draw_menu(rig.screen);
  rig.flush();
  // This changes the terminal behind the renderer's back. Without invalidate the picture would
  // still match the screen and the next frame would leave the question marks standing.
  rig.terminal.fill(U'?');  // whatever the shell left while the program was away
  rig.renderer.invalidate();
  rig.flush();
  EXPECT_TRUE(shows(rig.terminal, rig.screen));
}

// Erased first, the terminal is known blank: a blank is written only to cross a gap
// of at most 3 cells, which is cheaper than a move.
TEST(Renderer, FirstFrameErasesAndThenWritesNoBlankTheEraseCovers) {
  Rig rig;
  draw_menu(rig.screen);
  std::string bytes = rig.flush();
  ASSERT_TRUE(shows(rig.terminal, rig.screen));
  // rfind with position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(bytes.rfind("\x1b[r\x1b[J", 0), 0u) << "whole-screen scrolling, homed, then erase below";
  EXPECT_EQ(bytes.find("    "), std::string::npos) << "a run of blanks that a move would cross";
  // The comparison starts from a blank Screen because the terminal is blank after the erase. The
  // factor 1.35 leaves 35 percent of the glyph bytes for moves and the opening sequences.
  std::size_t bound = changed_glyph_bytes(Screen(), rig.screen);
  EXPECT_LE(static_cast<double>(bytes.size()), 1.35 * static_cast<double>(bound))
      << bytes.size() << " bytes for " << bound << " bytes of glyphs";
}

TEST(Renderer, FirstFrameClearsEverythingBeyondTheGrid) {
  console::Screen screen;
  print_at(screen, 25, 1, "ultima");
  // The first size has five rows below the grid, the second twenty columns to its right.
  for (auto [rows, columns] : {std::pair{30, 80}, std::pair{25, 100}}) {
    Renderer renderer(rows, columns);
    VtEmulator terminal(rows, U'#', columns);
    terminal.feed(renderer.frame(screen));
    EXPECT_TRUE(terminal.faults().empty());
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        // Only cells outside the grid are checked here, and they must have lost the '#' they were
        // filled with.
        if (row > 25 || column > 80) {
          ASSERT_EQ(terminal.at(row, column), U' ') << row << "," << column;
        }
      }
    }
  }
}

TEST(Renderer, ResizeForgetsThePicture) {
  Rig rig;
  draw_menu(rig.screen);
  rig.flush();
  // A new emulator full of '#' plays the resized terminal: had the renderer kept its picture,
  // unchanged cells would still show '#'.
  VtEmulator taller(40, U'#');
  rig.renderer.resize(40);
  taller.feed(rig.renderer.frame(rig.screen));
  EXPECT_TRUE(shows(taller, rig.screen));
  EXPECT_EQ(taller.at(40, 80), U' ');
}

TEST(Renderer, NothingChangedSendsNothing) {
  Rig rig;
  draw_menu(rig.screen);
  rig.flush();
  EXPECT_EQ(rig.flush(), "");
  // The edits cancel out: the cursor goes away and comes back, and a glyph is replaced by itself.
  // What counts is the final state, so the last set_cursor is needed, as printing the glyph moved
  // the cursor.
  rig.screen.set_cursor(1, 1);
  rig.screen.set_cursor(17, 1);
  print_at(rig.screen, 10, 18, "1");  // same glyph again
  rig.screen.set_cursor(17, 1);
  EXPECT_EQ(rig.flush(), "");
}

// The terminal scrolls itself; only the new rows are written, nothing else is touched.
TEST(Renderer, ScrollSendsOnlyTheNewRows) {
  Rig rig;
  Screen& s = rig.screen;
  for (int row = 1; row <= 24; ++row) {
    print_at(s, row, 1, "resultado da linha " + std::to_string(row) + " " + repeat(40, 0xC4));
  }
  print_at(s, 25, 1, "rodape");
  s.set_cursor(24, 70);
  rig.flush();
  for (int lines : {1, 1, 3}) {
    std::size_t visible = 0;
    for (int line = 0; line < lines; ++line) {
      std::string text = line == 1 ? "" : "x = " + repeat(60, 0xCD);
      s.new_line();
      print(s, text);
      for (char c : text) visible += console::cp437_to_utf8(static_cast<std::uint8_t>(c)).size();
    }
    // Clearing the marks just before the frame makes written and erased speak of this frame alone.
    rig.terminal.clear_marks();
    std::string bytes = rig.flush();
    ASSERT_TRUE(shows(rig.terminal, s));
    // Sixteen bytes for each new row cover the scroll itself and the moves.
    EXPECT_LE(bytes.size(), visible + 16 * static_cast<std::size_t>(lines)) << "a scroll repainted more than its new rows";
    for (int row = 1; row <= Screen::rows; ++row) {
      // Skips the new rows: with three lines these are rows 22 to 24. All others, row 25 among
      // them, must reach their place through the terminal's own scrolling or stay untouched.
      if (row > 24 - lines && row <= 24) continue;
      for (int column = 1; column <= width; ++column) {
        ASSERT_FALSE(rig.terminal.written(row, column) || rig.terminal.erased(row, column)) << row << "," << column;
      }
    }
  }
}

TEST(Renderer, TooSmallATerminalShowsOnlyTheNoticeUntilItGrows) {
  Screen screen;
  draw_menu(screen);
  // Renderer takes rows before columns, while the notice names columns first: 15, 50 is shown as
  // 50 x 15.
  Renderer renderer(15, 50, "arith");
  VtEmulator small(15, U'#', 50);
  small.feed(renderer.frame(screen));
  std::u32string notice = U"arith needs 80 x 24; this terminal is 50 x 15";
  for (int row = 1; row <= 15; ++row) {
    for (int column = 1; column <= 50; ++column) {
      char32_t wanted = row == 1 && column <= static_cast<int>(notice.size()) ? notice[column - 1] : U' ';
      ASSERT_EQ(small.at(row, column), wanted) << row << "," << column;
    }
  }
  EXPECT_TRUE(small.faults().empty());
  // The edit sends nothing but stays in the Screen, and it must appear in the first frame after
  // the terminal has grown.
  print_at(screen, 5, 1, "typed while too small");
  EXPECT_EQ(renderer.frame(screen), "") << "the notice stays as it is";
  renderer.resize(25, 80);
  VtEmulator grown(25, U'#');
  grown.feed(renderer.frame(screen));
  EXPECT_TRUE(shows(grown, screen));
}

// Whatever the notice says is whole and true: wrapped at spaces, shortened where even
// that does not fit, and nothing on a terminal too small for any form of it.
TEST(Renderer, TheNoticeIsWholeAtEverySize) {
  struct Case {
    int columns, rows;
    std::vector<std::string> lines;
  };
  // The full notice for 44 x 13 has 45 characters, one too many for 44 columns. It breaks before
  // the whole size, although the first 44 would still fit on the line: a size is not split. With
  // one row of 30 columns the short form of 27 characters is used.
  const Case cases[] = {
      {44, 13, {"arith needs 80 x 24; this terminal is", "44 x 13"}},
      {40, 10, {"arith needs 80 x 24; this terminal is", "40 x 10"}},
      {20, 5, {"arith needs 80 x 24;", "this terminal is", "20 x 5"}},
      {79, 1, {"arith needs 80 x 24; this terminal is 79 x 1"}},
      {30, 1, {"arith needs 80x24; has 30x1"}},
      {8, 2, {"needs", "80x24"}},
      {5, 1, {"80x24"}},
      {1, 1, {}},
  };
  Screen screen;
  draw_menu(screen);
  for (const Case& c : cases) {
    // Case holds columns first, but the constructor takes rows first, so the two change places
    // here.
    Renderer renderer(c.rows, c.columns, "arith");
    VtEmulator terminal(c.rows, U'#', c.columns);
    // The shell left the cursor inside the last row, as after its prompt.
    terminal.feed("\x1b[" + std::to_string(c.rows) + ";" + std::to_string((c.columns + 1) / 2) + "H");
    terminal.feed(renderer.frame(screen));
    EXPECT_TRUE(terminal.faults().empty()) << c.columns << "x" << c.rows;
    for (int row = 1; row <= c.rows; ++row) {
      std::string shown;
      for (int column = 1; column <= c.columns; ++column) shown += static_cast<char>(terminal.at(row, column));
      // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
      // is erased as wanted.
      shown.erase(shown.find_last_not_of(' ') + 1);
      std::string wanted = row <= static_cast<int>(c.lines.size()) ? c.lines[row - 1] : "";
      EXPECT_EQ(shown, wanted) << c.columns << "x" << c.rows << " row " << row;
    }
    EXPECT_EQ(renderer.frame(screen), "") << "the notice stays as it is";
    std::string out = renderer.finish(screen);
    terminal.feed(out);
    // The cursor goes to the row below the notice, or stays on the last row when there is none
    // below: two lines on 10 rows give row 3, one line on 1 row gives row 1.
    EXPECT_EQ(terminal.cursor_row(), std::min(c.rows, static_cast<int>(c.lines.size()) + 1)) << c.columns << "x" << c.rows;
  }
}

TEST(Renderer, TwentyFourRowsShowRows1To24WhileRow25IsBlank) {
  Rig rig(24);
  Screen& s = rig.screen;
  draw_menu(s);
  rig.flush();
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= width; ++column) {
      ASSERT_EQ(rig.terminal.at(row, column), console::cp437_to_unicode(s.cell(row, column).code));
    }
  }
  EXPECT_TRUE(rig.terminal.faults().empty());
  // The first line is printed on row 24 and scrolled three times, so it ends on row 21, the row
  // compared below.
  s.set_cursor(24, 1);
  for (int line = 0; line < 3; ++line) {
    print(s, "linha " + std::to_string(line));
    s.new_line();
  }
  rig.flush();
  for (int column = 1; column <= width; ++column) {
    ASSERT_EQ(rig.terminal.at(21, column), console::cp437_to_unicode(s.cell(21, column).code)) << column;
  }
  // A glyph on row 25 could not be seen: the terminal then counts as too small.
  print_at(s, 25, 1, "rodape");
  rig.terminal.feed(rig.renderer.frame(s));
  std::string row1;
  // The notice is 39 characters long. It starts with "needs" because the Rig gives the renderer no
  // program name, and it asks for 25 rows now that row 25 holds text.
  for (int column = 1; column <= 39; ++column) row1 += static_cast<char>(rig.terminal.at(1, column));
  EXPECT_EQ(row1, "needs 80 x 25; this terminal is 80 x 24");
}

TEST(Renderer, FinishLeavesTheCursorBelowTheLastNonBlankRow) {
  struct Case {
    int terminal_rows;
    int last_row;    // 0: a blank screen
    int cursor_row;  // the screen cursor, which does not matter
    int wanted_row;
    // True where the last text row is also the terminal's bottom row: the screen has to move up by
    // one to free a line for the cursor.
    bool scrolls;
  };
  // The wanted row is last_row + 1 whatever the screen cursor says: text down to row 19 gives 20.
  // Text on row 25 of 25 gives 25 after a scroll, and a blank screen gives row 1.
  for (Case c : {Case{25, 19, 17, 20, false}, Case{25, 10, 24, 11, false}, Case{25, 24, 3, 25, false},
                 Case{30, 25, 25, 26, false}, Case{25, 25, 25, 25, true}, Case{24, 24, 24, 24, true},
                 Case{25, 0, 5, 1, false}}) {
    // Each case runs with and without an earlier scroll, because a scroll region left behind would
    // confine the shell's output to rows 1 to 24.
    for (bool scroll_region_set : {false, true}) {
      Rig rig(c.terminal_rows);
      if (scroll_region_set) {
        // Rows full of text scroll by one: the terminal scrolls them, in a region of
        // rows 1 to 24 where it has more rows.
        for (int row = 1; row <= Screen::scroll_rows; ++row) print_at(rig.screen, row, 1, "line " + std::to_string(row));
        rig.flush();
        rig.screen.set_cursor(Screen::scroll_rows, 1);
        rig.screen.new_line();
        std::string scrolled = rig.flush();
        ASSERT_NE(scrolled.find('\n'), std::string::npos) << "the terminal did not scroll";
        ASSERT_EQ(rig.terminal.scroll_bottom(), Screen::scroll_rows);
        // Removes the text used for scrolling, so that last_row alone decides where the cursor
        // must end.
        rig.screen.blank_rows(1, Screen::rows);
      }
      if (c.last_row > 0) print_at(rig.screen, c.last_row, 1, "abc");
      rig.screen.set_cursor(c.cursor_row, 1);
      rig.terminal.feed(rig.renderer.finish(rig.screen));
      EXPECT_TRUE(rig.terminal.faults().empty());
      // The scroll region must again reach down to the terminal's last row.
      EXPECT_EQ(rig.terminal.scroll_bottom(), c.terminal_rows);
      EXPECT_EQ(rig.terminal.cursor_row(), c.wanted_row) << c.last_row;
      EXPECT_EQ(rig.terminal.cursor_column(), 1);
      EXPECT_TRUE(rig.terminal.cursor_visible());
      // Scrolling the whole terminal, as a shell would, moves the screen's last line up.
      if (c.last_row > 0) {
        // Where the hand-back scrolled, the text of row 25 is found on row 24.
        EXPECT_EQ(rig.terminal.at(c.last_row - (c.scrolls ? 1 : 0), 1), U'a') << c.last_row;
      }
    }
  }
}

// The last frame is drawn against the picture, and only then is the terminal handed back:
// the last change goes out as a change, not as a repaint of a forgotten screen.
TEST(Renderer, FinishIsTheLastFrameThenTheHandBack) {
  // Both rigs go through the same steps, so their renderers hold equal pictures. One then calls
  // finish, the other frame and hand_back, and the bytes must agree.
  Rig finished, stepwise;
  for (Rig* rig : {&finished, &stepwise}) {
    draw_menu(rig->screen);
    rig->flush();
    print_at(rig->screen, 9, 1, "Error 6  at pgm-ctr: 57 ");
  }
  std::string expected = stepwise.renderer.frame(stepwise.screen);
  expected += stepwise.renderer.hand_back(stepwise.screen);
  std::string out = finished.renderer.finish(finished.screen);
  EXPECT_EQ(out, expected);
  // A repaint of the menu would not fit: the double lines left beside its titles are 74 glyphs of
  // three bytes each, 222 bytes already.
  EXPECT_LT(out.size(), 100u) << "the last change only";
}

}  // namespace
