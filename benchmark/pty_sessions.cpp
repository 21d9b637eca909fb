/*
 * Runs a program on a pseudo-terminal and counts the bytes it writes, split at the first waiting
 * screen. Waiting for a screen means comparing the emulated terminal with the expected one, within
 * five seconds. A failed start, wait or exit gives no result instead of partial counts. The list
 * of screens must not be empty, since its first and last entries are read unchecked.
 */
#include "benchmark/pty_sessions.hpp"

#include "tests/support/pty_terminal.hpp"
#include "console/render/cp437.hpp"

namespace bench {
namespace {

using std::chrono::milliseconds;

bool shows(const VtEmulator& terminal, const console::Screen& screen, bool with_cursor) {
  for (int row = 1; row <= console::Screen::rows; ++row) {
    for (int column = 1; column <= console::Screen::columns; ++column) {
      if (terminal.at(row, column) != console::cp437_to_unicode(screen.cell(row, column).code)) return false;
    }
  }
  return !with_cursor ||
         (terminal.cursor_row() == screen.cursor_row() && terminal.cursor_column() == screen.cursor_column());
}

const char* program_path(const Session& session) {
  return std::string(session.program_name) == "arith" ? ARITH_PROGRAM_PATH : EISENTEST_PROGRAM_PATH;
}

}  // namespace

std::optional<PtyBytes> run_on_pty(const Session& session, const std::vector<console::Screen>& screens,
                                   bool ends_with_break) {
  PtyTerminal terminal(program_path(session), terminal_rows);
  auto first_shown = [&](const VtEmulator& t) { return shows(t, screens.front(), true); };
  if (!terminal.started() || !terminal.read_until(first_shown, milliseconds(5000))) return std::nullopt;
  PtyBytes bytes;
  // Taken before the keys are sent, so that no output they cause counts towards the first screen.
  bytes.first = terminal.bytes_read();
  terminal.send(session.keys);
  if (ends_with_break) {
    auto last_shown = [&](const VtEmulator& t) { return shows(t, screens.back(), true); };
    if (!terminal.read_until(last_shown, milliseconds(5000))) return std::nullopt;
    terminal.send("\x03");
  }
  if (!terminal.wait_exit(milliseconds(5000))) return std::nullopt;
  terminal.drain(milliseconds(50));  // what was written just before the end
  bytes.rest = terminal.bytes_read() - bytes.first;
  // The cursor is not compared here, unlike in the waits above, but a matching screen still fails
  // if the emulator recorded a fault.
  bytes.final_screen_exact = shows(terminal.screen(), screens.back(), false) && terminal.screen().faults().empty();
  return bytes;
}

}  // namespace bench
