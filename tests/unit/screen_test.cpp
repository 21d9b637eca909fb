/*
 * Drives a Screen through its public calls and reads back row text, cursor and scroll count. Rows
 * and columns count from 1, on 25 rows of 80. Each test builds its own Screen, so no state passes
 * between them.
 */
#include <gtest/gtest.h>

#include "console/core/screen.hpp"

using console::Screen;

namespace {

void write(Screen& screen, const std::string& text) {
  for (char c : text) screen.put_glyph(static_cast<std::uint8_t>(c));
}

TEST(Screen, EightyGlyphsFillTheRowAndLeaveTheCursorOnTheNext) {
  Screen screen;
  write(screen, std::string(80, 'a'));
  EXPECT_EQ(screen.row_text(1), std::string(80, 'a'));
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST(Screen, NewLineOnRow24ScrollsRowsOneTo24AndRow25Stays) {
  Screen screen;
  // Marks the first cell of each row with its own letter, A on row 1 to Y on row 25, so a shifted
  // row shows.
  for (int row = 1; row <= 25; ++row) {
    screen.set_cursor(row, 1);
    write(screen, std::string(1, static_cast<char>('A' + row - 1)));
  }
  screen.set_cursor(24, 5);
  screen.new_line();
  EXPECT_EQ(screen.row_text(1)[0], 'B');
  EXPECT_EQ(screen.row_text(23)[0], 'X');
  EXPECT_EQ(screen.row_text(24), std::string(80, ' '));
  EXPECT_EQ(screen.row_text(25)[0], 'Y');
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.scroll_count(), 1u);

  // From row 25 the cursor goes back to row 24 and rows 1 to 24 scroll again.
  screen.set_cursor(25, 10);
  screen.new_line();
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.row_text(25)[0], 'Y');
  EXPECT_EQ(screen.row_text(1)[0], 'C');
}

TEST(Screen, StepBackCrossesRowsButNotTheTopLeft) {
  Screen screen;
  screen.set_cursor(3, 1);
  screen.step_back();
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 80);
  screen.set_cursor(1, 1);
  screen.step_back();
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
}

}  // namespace
