/*
 * Keeps the text grid in one row-major array. Glyph output moves the cursor, wraps through
 * new_line and scrolls there once row 24 is passed. Positions index the array directly, so callers
 * must keep them 1-based and inside the grid.
 */
#include "console/core/screen.hpp"

#include <algorithm>

namespace console {

Screen::Screen() = default;

void Screen::put_glyph(std::uint8_t code) {
  cells_[index(cursor_row_, cursor_column_)] = Cell{code};
  if (cursor_column_ == columns) {
    new_line();
  } else {
    ++cursor_column_;
  }
}

void Screen::new_line() {
  cursor_column_ = 1;
  if (cursor_row_ < scroll_rows) {
    ++cursor_row_;
    return;
  }
  scroll_up();
  cursor_row_ = scroll_rows;
}

void Screen::scroll_up() {
  // Cells 80 to 1919 move to 0 to 1839; a forward copy suits this overlap because the destination
  // starts first. Row 25 begins at 1920 and stays.
  std::copy(cells_.begin() + columns, cells_.begin() + scroll_rows * columns, cells_.begin());
  blank_rows(scroll_rows, scroll_rows);
  ++scroll_count_;
}

void Screen::set_cursor(int row, int column) {
  cursor_row_ = row;
  cursor_column_ = column;
}

void Screen::step_back() {
  if (cursor_column_ > 1) {
    --cursor_column_;
  } else if (cursor_row_ > 1) {
    --cursor_row_;
    cursor_column_ = columns;
  }
}

void Screen::blank_rows(int first_row, int last_row) {
  std::fill(cells_.begin() + index(first_row, 1), cells_.begin() + index(last_row, columns) + 1, Cell{});
}

std::string Screen::row_text(int row) const {
  std::string text(columns, ' ');
  for (int column = 1; column <= columns; ++column) text[column - 1] = static_cast<char>(cell(row, column).code);
  return text;
}

}  // namespace console
