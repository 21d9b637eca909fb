#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "console/screen.hpp"

namespace console {

// What the terminal shows, as far as the renderer knows.
struct TerminalPicture {
  static constexpr std::int16_t unknown = -1;
  using Row = std::array<std::int16_t, Screen::columns>;  // code page 437 codes, or unknown

  std::array<Row, Screen::rows> cells{};
  int cursor_row = 1;
  int cursor_column = 1;
  bool cursor_known = false;
  // Column 80 was just written: terminals disagree on what BS, LF or a glyph do next,
  // so only CR or an absolute move may follow.
  bool wrap_pending = false;
};

// Turns screens into the bytes that bring a terminal from its last picture to them:
// only the cells that differ, the scroll of rows 1 to 24 done by the terminal itself,
// and the cheapest cursor moves. Sends no colours and never clears the whole terminal.
class Renderer {
 public:
  explicit Renderer(int terminal_rows = Screen::rows, int terminal_columns = Screen::columns);

  // After the terminal changed size: forgets the picture, so the next frame paints every cell.
  void resize(int terminal_rows, int terminal_columns = Screen::columns);
  // Forgets the picture (resume, resize): the next frame paints every cell.
  void invalidate();
  // Bytes that bring the terminal to `screen`, cursor at the screen cursor; empty when nothing changed.
  std::string frame(const Screen& screen);
  // The last frame, then the way out: scroll region reset, cursor at column 1 of the row
  // below the screen cursor, cursor visible. The picture is forgotten afterwards.
  std::string finish(const Screen& screen);
  // What the terminal shows, as far as the last frame knows.
  const TerminalPicture& picture() const { return picture_; }

 private:
  std::string erase_right_of_grid() const;

  int terminal_rows_;
  int terminal_columns_;
  bool painted_ = false;  // false: the terminal's content is unknown
  TerminalPicture picture_;
  std::uint64_t scrolls_seen_ = 0;
};

}  // namespace console
