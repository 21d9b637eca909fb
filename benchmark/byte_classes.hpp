#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/screen.hpp"

namespace bench {

// Where a session's frame bytes go, read back from the bytes themselves by following
// what a terminal does with them. Every byte falls in exactly one class:
struct ByteClasses {
  std::size_t new_glyphs = 0;      // non-blank glyphs the terminal did not show there
  std::size_t redrawn_glyphs = 0;  // of new_glyphs, those beyond the lower bound (drawn again after an erase)
  std::size_t blanks = 0;          // spaces written over a glyph
  std::size_t moves = 0;           // CR, LF, BS and CSI A/B/C/D/H
  std::size_t rewritten = 0;       // glyphs (spaces too) written over the same glyph, as a cursor move
  std::size_t erases = 0;          // EL and ED
  std::size_t scroll_setup = 0;    // scroll region set and reset (DECSTBM)
  std::size_t scroll_feeds = 0;    // line feeds on the region's last row, which scroll it
  std::size_t charset = 0;         // switches into and out of the line-drawing set
  std::size_t other = 0;           // anything else (none is expected in a frame)

  std::size_t total() const {
    return new_glyphs + blanks + moves + rewritten + erases + scroll_setup + scroll_feeds + charset + other;
  }
  ByteClasses& operator+=(const ByteClasses& more);
};

// Replays `frames` (each the bytes of one frame, in order) on a terminal of `rows` x 80
// whose content is unknown at first; `lower_bounds` holds each frame's lower bound
// (new non-blank glyph bytes against the last screen), which splits new_glyphs.
ByteClasses classify_frames(const std::vector<std::string>& frames, const std::vector<std::size_t>& lower_bounds,
                            int rows);

// The frames the renderer sends for `screens`, each shown in turn from an unknown terminal.
std::vector<std::string> render_frames(const std::vector<console::Screen>& screens, int rows);

}  // namespace bench
