#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "console/core/screen.hpp"

namespace bench {

// What a curses library sends to show the same screens: each screen drawn into its
// standard window and refreshed, on a pseudo-terminal of 80 x `terminal_rows` that
// says TERM=xterm-256color, with the library's defaults for updating (its own
// optimizer, cursor-cost model and, through idlok, hardware scrolling) and the modes
// a full-screen program that reads keys sets (raw, noecho, nonl, keypad). Bytes as
// they reach the terminal.
struct CursesBytes {
  std::size_t first = 0;     // start-up strings and the first screen
  std::size_t later = 0;     // every later screen
  std::size_t way_out = 0;   // endwin
};

std::optional<CursesBytes> curses_replay(const std::vector<console::Screen>& screens, int terminal_rows);

}  // namespace bench
