#include "tests/support/curses_replay.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/render/cp437.hpp"
#include "tests/support/pty_terminal.hpp"

// Last: curses defines macros with common names.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace bench {
namespace {

// Bytes that curses never sends, written to the terminal after what is to be counted:
// the terminal passes bytes on with a delay, and they arrive in order.
constexpr std::string_view marker{"\0\0\0", 3};

// What reached the terminal since the last call, the marker left out; nothing when it
// never comes.
std::optional<std::size_t> bytes_written(PtyTerminal& pty) {
  if (write(pty.slave(), marker.data(), marker.size()) != static_cast<ssize_t>(marker.size())) return std::nullopt;
  std::optional<std::size_t> got = pty.count_through(marker, std::chrono::seconds(5));
  if (!got) return std::nullopt;
  return *got - marker.size();
}

bool draw(const console::Screen& screen) {
  for (int row = 1; row <= console::Screen::rows; ++row) {
    std::wstring text;
    for (int column = 1; column <= console::Screen::columns; ++column) {
      std::uint8_t code = screen.cell(row, column).code;
      text += static_cast<wchar_t>(code == 0 ? U' ' : console::cp437_to_unicode(code));
    }
    if (mvaddnwstr(row - 1, 0, text.c_str(), console::Screen::columns) == ERR) return false;
  }
  return move(screen.cursor_row() - 1, screen.cursor_column() - 1) != ERR && refresh() != ERR;
}

// What the screen cost: its bytes, or nothing when curses or the terminal failed.
std::optional<std::size_t> draw_and_count(const console::Screen& screen, PtyTerminal& pty) {
  if (!draw(screen)) return std::nullopt;
  return bytes_written(pty);
}

}  // namespace

std::optional<CursesBytes> curses_replay(const std::vector<console::Screen>& screens, int terminal_rows) {
  if (screens.empty()) return std::nullopt;
  PtyTerminal pty(PtyTerminal::NoProgram{terminal_rows});
  if (!pty.started()) return std::nullopt;
  int output_fd = dup(pty.slave());
  int input_fd = dup(pty.slave());
  std::FILE* output = output_fd < 0 ? nullptr : fdopen(output_fd, "w");
  std::FILE* input = input_fd < 0 ? nullptr : fdopen(input_fd, "r");
  if (output == nullptr || input == nullptr) return std::nullopt;

  // The size comes from the terminal, not from LINES and COLUMNS the caller may have set.
  unsetenv("LINES");
  unsetenv("COLUMNS");
  std::string locale = std::setlocale(LC_CTYPE, nullptr);
  std::optional<CursesBytes> bytes;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
    SCREEN* curses = newterm("xterm-256color", output, input);
    if (curses != nullptr && LINES == terminal_rows && COLS == console::Screen::columns) {
      raw();
      noecho();
      nonl();
      idlok(stdscr, TRUE);
      keypad(stdscr, TRUE);  // as a program that reads arrows and function keys must
      std::optional<std::size_t> first = draw_and_count(screens.front(), pty);
      std::size_t later = 0;
      for (std::size_t i = 1; first && i < screens.size(); ++i) {
        std::optional<std::size_t> frame = draw_and_count(screens[i], pty);
        if (!frame) first.reset();
        later += frame.value_or(0);
      }
      std::optional<std::size_t> way_out;
      if (endwin() != ERR) way_out = bytes_written(pty);
      if (first && way_out) bytes = CursesBytes{*first, later, *way_out};
    }
    if (curses != nullptr) delscreen(curses);
  }
  std::setlocale(LC_CTYPE, locale.c_str());
  std::fclose(output);
  std::fclose(input);
  return bytes;
}

}  // namespace bench
