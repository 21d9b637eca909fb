#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace console {

// The 25x80 text screen: cells, cursor, wrapping and the scroll of rows 1 to 24.
// Pure state; nothing here knows about the host terminal.
class Screen {
 public:
  static constexpr int rows = 25;
  static constexpr int columns = 80;
  static constexpr int scroll_rows = 24;  // row 25 never scrolls

  struct Cell {
    std::uint8_t code = ' ';
    bool operator==(const Cell&) const = default;
  };

  Screen();

  // Rows and columns are 1-based.
  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }

  // Writes one glyph at the cursor and steps right; from column 80 a new line follows.
  void put_glyph(std::uint8_t code);
  // Column 1 of the next row; from row 24 or 25 rows 1 to 24 scroll up.
  void new_line();
  void set_cursor(int row, int column);
  // Steps the cursor back one cell, across a row boundary; stays at row 1, column 1.
  void step_back();
  void blank_rows(int first_row, int last_row);

  // Counts every scroll of rows 1 to 24 since construction, so a renderer can
  // reproduce scrolls instead of repainting.
  std::uint64_t scroll_count() const { return scroll_count_; }

  // The codes of one row, for tests and tools.
  std::string row_text(int row) const;

 private:
  static int index(int row, int column) { return (row - 1) * columns + (column - 1); }
  void scroll_up();

  std::array<Cell, rows * columns> cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  std::uint64_t scroll_count_ = 0;
};

}  // namespace console
