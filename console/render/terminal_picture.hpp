#pragma once
#include <array>
#include <cstdint>

#include "console/core/screen.hpp"
#include "console/render/terminal_charset.hpp"

namespace console {

// What the terminal shows in the grid's area, as far as the renderer knows.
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
  // How glyphs are sent (the renderer's table; none: UTF-8), and whether the line-drawing
  // set is in force, which no frame leaves it.
  const GlyphTable* glyphs = nullptr;
  bool line_drawing_on = false;

  const SentGlyph& sent(std::int16_t code) const {
    return (glyphs != nullptr ? *glyphs : utf8_glyphs())[static_cast<std::uint8_t>(code)];
  }
};

}  // namespace console
