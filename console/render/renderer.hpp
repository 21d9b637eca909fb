#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "console/core/screen.hpp"
#include "console/render/terminal_charset.hpp"
#include "console/render/terminal_picture.hpp"
#include "console/render/terminal_sequences.hpp"

namespace console {

// Turns screens into the bytes that bring the terminal from its last picture to them,
// in one plain pass whose choices are local (but for the two drawing orders of step 4),
// so the bytes can be foreseen:
//
// 1. An unknown terminal (the first frame, and after resize(), invalidate()) is
//    cleared first: whole-screen scrolling (which homes the cursor), then erase below.
//    Both programs clear the screen first anyway, and from then on the picture is
//    known blank, so blank cells cost nothing.
// 2. Scroll: when rows 1 to 24 scrolled k times (0 < k < 24) since the last frame and
//    fewer non-blank cells then differ with the picture scrolled than without, the
//    terminal scrolls itself: k line feeds on row 24. The scroll region of rows 1 to 24
//    is set the first time this happens (it homes the cursor, so it is set before the
//    move); on a terminal of 24 rows the whole screen is that region already.
//    Each new row is drawn as it comes in at row 24, before the next line feed.
// 3. Erase, counted in bytes of glyphs and erases (3 each), moves left out:
//    - each row with a difference, up to the blank end of the screen (after its last
//      non-blank cell), is either erased (EL) from its first difference, when its
//      non-blank glyphs from there plus the EL cost less than overwriting every
//      differing cell, or keeps its glyphs, its blank tail then erased by an EL at its
//      first shown glyph unless those span 3 cells or fewer (then spaces);
//    - the blank end gets one ED at its first shown glyph, with the same 3-cell rule;
//    - but when one ED at the screen's first difference, plus every non-blank glyph
//      after it, costs less than all of that, that ED is sent instead.
//    An erase whose cell gets no glyph may start further left, over cells that stay
//    blank, where that is cheaper to reach.
// 4. Draw: the cells that still differ, in runs along a row; a gap inside a row is part
//    of the run when rewriting its glyphs is shorter than a CSI n C across it. Two
//    orders are tried and the shorter (ties: screen order) is sent: screen order, and a
//    downward sweep, where the run the cursor reaches with the fewest bytes among
//    those at or below its row goes next (ties: the earlier), and the topmost run when
//    none is left below. The sweep draws a frame's sides with LF and BS. Beyond 64
//    runs, screen order only.
// 5. The cursor goes to the screen cursor. Every move is the cheapest of CR, LF, BS,
//    relative moves, a rewrite of shown glyphs and an absolute move (cursor_moves.hpp).
//
// Only rows that changed since the last whole frame are compared with the picture
// (every row after a scroll or a lost picture), since the picture already shows the
// others: the bytes are the same as a comparison of the whole grid, at a fraction of
// the cost per typed key.
//
// No colour or attribute sequence is sent: the erases and the glyphs use the colours
// the terminal has. The whole terminal is cleared only in step 1 and for the notice,
// and nothing at all is sent when nothing changed. A terminal that is not UTF-8 gets
// each glyph as its table says (terminal_charset.hpp); a frame that uses the
// line-drawing set switches back to ASCII before it ends.
//
// A terminal of at least 80 columns and 25 rows shows the grid at its top left. One of
// 24 rows shows rows 1 to 24 while row 25 is blank (neither program writes there); a
// non-blank row 25 counts as needing 25 rows. A terminal too small for the grid shows
// only a notice naming what is needed and what there is, wrapped at spaces over its
// rows, or in a shorter form where that does not fit, so that whatever shows is whole.
//
// The pictures live on the heap and no picture is ever copied onto the stack, so a
// frame needs little stack (a few hundred bytes of locals).
class Renderer {
 public:
  explicit Renderer(int terminal_rows = Screen::rows, int terminal_columns = Screen::columns,
                    std::string program_name = "", TerminalCharset charset = {});
  Renderer(Renderer&&) noexcept;
  Renderer& operator=(Renderer&&) noexcept;
  ~Renderer();

  // After the terminal changed size: forgets the picture, so the next frame repaints.
  void resize(int terminal_rows, int terminal_columns = Screen::columns);
  // Forgets the picture (resume, a write error): the next frame repaints.
  void invalidate();
  // Bytes that bring the terminal to `screen`, cursor at the screen cursor; empty when
  // nothing changed.
  std::string frame(const Screen& screen);
  // The last frame, then hand_back().
  std::string finish(const Screen& screen);
  // The way out, on its own so that a last frame cut short cannot take it along: ASCII
  // again where frames use the line-drawing set, whole-screen scrolling back, the cursor
  // at column 1 of the row below the last non-blank row (a line feed scrolls the
  // terminal when that is past its last row), the cursor shown. Whole after a frame cut
  // short too, once invalidate() has been called. The picture is forgotten afterwards.
  std::string hand_back(const Screen& screen);
  // The row finish(screen) leaves the cursor on, below the last non-blank row; 0 when
  // that is past the terminal's last row (finish then scrolls the terminal by one).
  int hand_back_row(const Screen& screen) const;
  int terminal_rows() const { return terminal_rows_; }
  int terminal_columns() const { return terminal_columns_; }
  // What the terminal shows in the grid's area after the last frame, as far as known:
  // cells not shown (row 25 on 24 rows, everything while the notice is up, or before the
  // first frame) are unknown.
  const TerminalPicture& picture() const { return *picture_; }
  // Whether the last frame drew the grid and nothing since (resize(), invalidate(),
  // finish(), the notice) made the terminal's content unknown. A frame that is not
  // written whole must be followed by invalidate().
  bool knows_picture() const { return painted_; }

  // The rows of the grid a terminal of that size shows for `screen`; 0 when too small.
  static int shown_rows(const Screen& screen, int terminal_rows, int terminal_columns);

 private:
  std::string notice_frame(const Screen& screen);
  std::string clear_sequence() const;

  int terminal_rows_;
  int terminal_columns_;
  std::string program_name_;
  bool painted_ = false;       // false: the terminal's content is unknown
  bool region_set_ = false;    // rows 1 to 24 may scroll on their own
  std::string notice_;         // the too-small notice that is up, if any
  bool notice_shown_ = false;  // the notice is up (it may be empty on the smallest terminals)
  int notice_rows_ = 0;
  std::unique_ptr<GlyphTable> glyphs_;  // how each glyph is sent
  std::uint64_t scrolls_seen_ = 0;
  std::unique_ptr<TerminalPicture> picture_;
  std::unique_ptr<TerminalPicture> spare_;  // the picture of the other drawing order
  std::unique_ptr<Screen> drawn_;           // the screen the last whole frame drew
  std::array<bool, Screen::rows + 1> blank_rows_{};  // drawn_'s rows that are all blank
};

}  // namespace console
