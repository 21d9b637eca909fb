#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/core/screen.hpp"
#include "console/render/renderer.hpp"
#include "console/render/terminal_charset.hpp"
#include "tests/support/vt_emulator.hpp"

using console::Charset;
using console::Renderer;
using console::Screen;
using console::TerminalCharset;

namespace {

void print_at(Screen& screen, int row, int column, std::string_view text) {
  screen.set_cursor(row, column);
  for (char c : text) screen.put_glyph(static_cast<std::uint8_t>(c));
}

// The arith menu's frame, a congruence sign and a micro sign.
void draw_frame(Screen& screen) {
  screen.blank_rows(1, Screen::rows);
  for (int row = 8; row <= 18; ++row) {
    print_at(screen, row, 10, "\xBA");
    print_at(screen, row, 70, "\xBA");
  }
  print_at(screen, 7, 10, "\xC9" + std::string(59, '\xCD') + "\xBB");
  print_at(screen, 19, 10, "\xC8" + std::string(59, '\xCD') + "\xBC");
  print_at(screen, 7, 35, " ARITMETICA ");
  print_at(screen, 16, 18, "4.  ax \xF0 b  \xE6s");
  screen.set_cursor(17, 1);
}

bool has_c1_byte(std::string_view bytes) {
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte <= 0x9F) return true;
  }
  return false;
}

// What a Latin-1 terminal shows at the cell, as text for the failure message.
std::u32string row_text(const VtEmulator& terminal, int row) {
  std::u32string text;
  for (int column = 1; column <= terminal.columns(); ++column) text += terminal.at(row, column);
  return text;
}

TEST(RendererCharset, Latin1FrameIsWholeInLineDrawingWithoutAC1Byte) {
  Screen screen;
  draw_frame(screen);
  Renderer renderer(25, 80, "arith", TerminalCharset{Charset::latin1, true});
  VtEmulator terminal(25);
  terminal.take_latin1();
  std::string bytes = renderer.frame(screen);
  terminal.feed(bytes);
  EXPECT_FALSE(has_c1_byte(bytes));
  EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  EXPECT_FALSE(terminal.line_drawing_on()) << "the frame ends in ASCII";
  EXPECT_EQ(row_text(terminal, 7).substr(9, 61), U"\u250C" + std::u32string(24, U'\u2500') + U" ARITMETICA " +
                                                      std::u32string(23, U'\u2500') + U"\u2510");
  EXPECT_EQ(row_text(terminal, 19).substr(9, 61), U"\u2514" + std::u32string(59, U'\u2500') + U"\u2518");
  for (int row = 8; row <= 18; ++row) {
    EXPECT_EQ(terminal.at(row, 10), U'\u2502') << row;
    EXPECT_EQ(terminal.at(row, 70), U'\u2502') << row;
  }
  EXPECT_EQ(row_text(terminal, 16).substr(17, 13), U"4.  ax = b  \u00B5");
  EXPECT_EQ(terminal.cursor_row(), 17);
  EXPECT_EQ(terminal.cursor_column(), 1);
}

TEST(RendererCharset, WithoutLineDrawingTheFrameIsAscii) {
  Screen screen;
  draw_frame(screen);
  Renderer renderer(25, 80, "arith", TerminalCharset{Charset::latin1, false});
  VtEmulator terminal(25);
  terminal.take_latin1();
  std::string bytes = renderer.frame(screen);
  terminal.feed(bytes);
  EXPECT_EQ(bytes.find("\x1b("), std::string::npos);
  EXPECT_TRUE(terminal.faults().empty());
  EXPECT_EQ(row_text(terminal, 19).substr(9, 61), U"+" + std::u32string(59, U'=') + U"+");
  EXPECT_EQ(terminal.at(12, 10), U'|');
}

// The renderer's picture and cursor moves stay exact while the set switches within
// frames: the terminal ends every frame showing what the table says for each cell.
TEST(RendererCharset, RandomEditsStayExactInLatin1) {
  TerminalCharset charset{Charset::latin1, true};
  console::GlyphTable table(charset);
  auto shown_as = [&](std::uint8_t code) -> char32_t {
    const console::SentGlyph& glyph = table[code == 0 ? std::uint8_t{' '} : code];
    static const std::u32string dec = U"\u25C6\u2592\u2409\u240C\u240D\u240A\u00B0\u00B1\u2424\u240B\u2518\u2510"
                                      U"\u250C\u2514\u253C\u23BA\u23BB\u2500\u23BC\u23BD\u251C\u2524\u2534\u252C"
                                      U"\u2502\u2264\u2265\u03C0\u2260\u00A3\u00B7";
    auto byte = static_cast<unsigned char>(glyph.bytes[0]);
    return glyph.line_drawing ? dec[byte - 0x60] : byte;
  };
  std::mt19937 random(20261231);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Screen screen;
  Renderer renderer(25, 80, "", charset);
  VtEmulator terminal(25);
  terminal.take_latin1();
  draw_frame(screen);
  for (int step = 0; step < 2000; ++step) {
    if (pick(4) == 0) screen.set_cursor(1 + pick(Screen::rows), 1 + pick(Screen::columns));
    std::string text;
    for (int n = pick(12); n > 0; --n) text += static_cast<char>(pick(3) == 0 ? 0xC4 + pick(10) : pick(256));
    for (char c : text) screen.put_glyph(static_cast<std::uint8_t>(c));
    if (pick(30) == 0) screen.new_line();
    if (pick(3) != 0) continue;
    std::string bytes = renderer.frame(screen);
    terminal.feed(bytes);
    ASSERT_FALSE(has_c1_byte(bytes)) << "step " << step;
    ASSERT_TRUE(terminal.faults().empty()) << "step " << step << ": " << terminal.faults().front();
    ASSERT_FALSE(terminal.line_drawing_on()) << "step " << step;
    for (int row = 1; row <= Screen::rows; ++row) {
      for (int column = 1; column <= Screen::columns; ++column) {
        ASSERT_EQ(terminal.at(row, column), shown_as(screen.cell(row, column).code))
            << "step " << step << " cell " << row << "," << column;
      }
    }
    ASSERT_EQ(terminal.cursor_row(), screen.cursor_row()) << "step " << step;
    ASSERT_EQ(terminal.cursor_column(), screen.cursor_column()) << "step " << step;
  }
}

// A frame cut short may leave the terminal in the line-drawing set: the repaint after
// it switches back before anything else.
TEST(RendererCharset, RepaintStartsInAscii) {
  Screen screen;
  draw_frame(screen);
  Renderer renderer(25, 80, "arith", TerminalCharset{Charset::latin1, true});
  renderer.frame(screen);
  renderer.invalidate();
  EXPECT_EQ(renderer.frame(screen).substr(0, 3), "\x1b(B");
  Renderer small(10, 40, "arith", TerminalCharset{Charset::latin1, true});
  EXPECT_EQ(small.frame(screen).substr(0, 3), "\x1b(B");
  Renderer utf8(25, 80, "arith");
  EXPECT_NE(utf8.frame(screen).substr(0, 3), "\x1b(B");
}

// The hand-back is whole on its own: whatever part of the last frame got through, the
// terminal is in ASCII afterwards, its whole screen scrolls and the cursor shows.
TEST(RendererCharset, TheHandBackAfterAFrameCutAnywhereLeavesAscii) {
  Screen screen;
  draw_frame(screen);
  Renderer first(25, 80, "arith", TerminalCharset{Charset::latin1, true});
  std::string frame = first.frame(screen);
  ASSERT_NE(frame.find("\x1b(0"), std::string::npos);
  for (std::size_t cut = 0; cut <= frame.size(); ++cut) {
    Renderer renderer(25, 80, "arith", TerminalCharset{Charset::latin1, true});
    std::string bytes = renderer.frame(screen);
    renderer.invalidate();  // as a host does once a frame is cut short
    VtEmulator terminal(25, U' ');
    terminal.take_latin1();
    terminal.feed(bytes.substr(0, cut));
    terminal.feed(renderer.hand_back(screen));
    ASSERT_FALSE(terminal.line_drawing_on()) << "cut after " << cut << " bytes";
    ASSERT_EQ(terminal.scroll_bottom(), 25) << cut;
    ASSERT_TRUE(terminal.cursor_visible()) << cut;
    int row = terminal.cursor_row();
    terminal.feed("$ qx");
    ASSERT_EQ(terminal.at(row, 1), U'$') << cut;
    ASSERT_EQ(terminal.at(row, 3), U'q') << "the shell's text shows as text; cut after " << cut;
  }
}

// A crash may come in the middle of a frame, with the line-drawing set on: the crash
// reset brings back ASCII after the cursor's restore, which would bring back the set the
// save found.
TEST(RendererCharset, TheCrashResetLeavesAsciiAfterTheCursorRestore) {
  VtEmulator terminal(25, U' ');
  terminal.take_latin1();
  terminal.feed("\x1b[1;24r\x1b[5;10H\x1b(0lqqk");
  terminal.feed(console::sequence::crash_reset);
  EXPECT_FALSE(terminal.line_drawing_on());
  EXPECT_EQ(terminal.scroll_bottom(), 25);
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(terminal.cursor_row(), 6) << "a new line below where the crash left the cursor";
  terminal.feed("qx");
  EXPECT_EQ(terminal.at(6, 1), U'q');
  EXPECT_TRUE(terminal.faults().empty());
}

}  // namespace
