#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "console/console.hpp"

namespace bench {

// A fixed run of one program, and what a curses library's own optimizer sent for the
// same waiting screens through a pseudo-terminal of 80 x 26, start-up strings included
// (measured elsewhere; nothing here runs it).
struct Session {
  std::string name;
  const char* program_name;
  std::function<void(console::Console&)> program;
  std::string keys;
  std::size_t curses_first;
  std::size_t curses_later;
};

std::vector<Session> sessions();

// What every session is held to.
inline constexpr double total_target = 0.8;            // of the curses total, first frame included
inline constexpr std::size_t menu_first_target = 620;  // bytes for the menu's first frame
inline constexpr int terminal_rows = 26;               // as in the curses measurement

}  // namespace bench
