// Runs a command on a pseudo-terminal of 80 x 25, types a session file's steps into it
// and prints the screens it shows, as a terminal shows them: before the first step,
// after each and at the end, the 25 rows (UTF-8, trailing blanks cut) and the cursor;
// then the exit status and any sequence the terminal model refuses.
// The release and cross-build checks run each shipped or cross-built binary (natively,
// under qemu or wine) and the native build through it and compare the two prints.
//
// Usage: typed_screens [--quiet MS] SESSION_FILE COMMAND [ARG...]
// Each step is typed once the program has answered the step before and then been
// silent for MS (default 300) milliseconds. Each step must draw something, and the
// program must end by itself after the last one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/key_script.hpp"
#include "tests/support/pty_terminal.hpp"
#include "tests/support/utf8.hpp"

namespace {

// Reads until nothing came for `quiet` after the first byte, or until `limit`; false
// once output ended. A slow start (qemu, wine) is waited for, not taken as silence.
bool read_until_quiet(PtyTerminal& pty, std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  PtyTerminal::Clock::time_point end = PtyTerminal::Clock::now() + limit;
  bool answered = false;
  while (PtyTerminal::Clock::now() < end) {
    PtyTerminal::Read read = pty.read_once(answered ? quiet : std::chrono::milliseconds(100));
    if (read == PtyTerminal::Read::ended) return false;
    // Silence while it still runs (a loaded machine) is no answer yet.
    if (read == PtyTerminal::Read::silent && answered && !pty.running()) return true;
    answered = answered || read == PtyTerminal::Read::got;
  }
  return true;
}

void print_screen(const VtEmulator& screen, const std::string& when) {
  std::printf("--- %s\n", when.c_str());
  for (int row = 1; row <= screen.rows(); ++row) {
    std::string text;
    for (int column = 1; column <= screen.columns(); ++column) text += utf8(screen.at(row, column));
    text.erase(text.find_last_not_of(' ') + 1);
    std::printf("%s\n", text.c_str());
  }
  std::printf("cursor %d %d\n", screen.cursor_row(), screen.cursor_column());
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  std::chrono::milliseconds quiet(300);
  if (argc > 2 && std::string(argv[1]) == "--quiet") {
    quiet = std::chrono::milliseconds(std::atoi(argv[2]));
    first = 3;
  }
  if (argc - first < 2) {
    std::fprintf(stderr, "usage: typed_screens [--quiet MS] KEYS_FILE COMMAND [ARG...]\n");
    return 2;
  }
  std::string error;
  std::optional<key_script::Session> session = key_script::read_session(argv[first], error);
  if (!session) {
    std::fprintf(stderr, "typed_screens: %s\n", error.c_str());
    return 2;
  }
  PtyTerminal pty(std::vector<std::string>(argv + first + 1, argv + argc), 25);
  if (!pty.started()) {
    std::fprintf(stderr, "typed_screens: no pseudo-terminal\n");
    return 1;
  }
  // Keys typed before the program takes the terminal would reach its cooked mode.
  const std::chrono::milliseconds limit(20000);
  int step_number = 0;
  for (const std::string& step : session->steps) {
    if (!read_until_quiet(pty, quiet, limit)) break;
    print_screen(pty.screen(), step_number == 0 ? "before the first step" : "after step " + std::to_string(step_number));
    pty.send(key_script::terminal_bytes(*key_script::parse(step)));
    ++step_number;
  }
  int status = pty.wait_exit(limit).value_or(-1);
  print_screen(pty.screen(), "at the end");
  std::printf("exit %d\n", status);
  for (const std::string& fault : pty.screen().faults()) std::printf("fault %s\n", fault.c_str());
  return 0;
}
