#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "console/core/console.hpp"

namespace bench {

// A fixed run of one program, replayed by benchmark/run and by the byte budget test: the
// menu alone, the session files that play "bench", and eisentest with 30 terms.
struct Session {
  std::string name;
  std::string program_name;
  std::function<void(console::Console&)> program;
  std::string keys;
};

std::vector<Session> sessions();

// What every session is held to.
inline constexpr double total_target = 0.8;            // of the curses total, first frame included
inline constexpr std::size_t menu_first_target = 620;  // bytes for the menu's first frame
inline constexpr int terminal_rows = 26;               // one more than the grid: row 26 stays unused

}  // namespace bench
