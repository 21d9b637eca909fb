/*
 * Measures how long a program takes to draw its first frame and to echo a key, by driving it on a
 * pseudo-terminal and testing the emulated screen for the expected state. Each clock starts before
 * the action and stops once the predicate holds, so the figures include the terminal's own reading
 * and parsing. A missed deadline gives up the measurement rather than adding a sample.
 */
#include "benchmark/pty_timing.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "tests/support/pty_terminal.hpp"
#include "console/core/screen.hpp"

namespace bench {
namespace {

using std::chrono::milliseconds;
using Micros = std::chrono::duration<double, std::micro>;

constexpr int starts = 20;
constexpr int keys = 1200;
constexpr int line_length = 30;  // digits, then as many Backspaces: no wrap for either program
constexpr double latency_target = 1.1;

// Asks for texts on two rows and for the final cursor position, so a frame drawn only in part does
// not count.
bool menu_shown(const VtEmulator& screen) {
  return row_text(screen, 7).find("ARITMETICA") != std::string::npos &&
         row_text(screen, 16).find("( mod c )") != std::string::npos && screen.cursor_row() == 17 &&
         screen.cursor_column() == 1;
}

bool prompt_shown(const VtEmulator& screen) {
  for (int row = 1; row <= console::Screen::rows; ++row) {
    if (row_text(screen, row).find("Valor de N : ") != std::string::npos) return true;
  }
  return false;
}

struct Spread {
  double median;
  double p99;
  double worst;
};

// Needs at least one value. The 99th percentile is a rank rounded up: 1200 values give (118800 +
// 99) / 100 - 1 = index 1187, and 20 values give index 19, the worst.
Spread spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t p99 = (values.size() * 99 + 99) / 100 - 1;
  return {values[values.size() / 2], values[p99], values.back()};
}

bool time_starts() {
  std::vector<double> times;
  for (int run = 0; run < starts; ++run) {
    // The clock starts before the constructor, so launching the process is part of the figure.
    auto start = PtyTerminal::Clock::now();
    PtyTerminal terminal(ARITH_PROGRAM_PATH);
    if (!terminal.started() || !terminal.read_until(menu_shown, milliseconds(5000))) {
      std::printf("pty: the menu never showed\n");
      return false;
    }
    times.push_back(Micros(PtyTerminal::Clock::now() - start).count());
    terminal.send("x");
    terminal.wait_exit(milliseconds(2000));
  }
  Spread s = spread(times);
  std::printf("pty: start to first frame (menu shown), %d starts: median %.0f us, worst %.0f us\n", starts, s.median,
              s.worst);
  return true;
}

// Digits and Backspaces, one key at a time, each timed until the terminal shows its echo
// with the cursor after it. The program is ready when `ready` holds.
std::optional<Spread> time_echoes(const char* program, const std::function<bool(PtyTerminal&)>& ready) {
  PtyTerminal terminal(program);
  if (!terminal.started() || !ready(terminal)) return std::nullopt;
  // Output still on its way would move the cursor recorded next or be charged to the first key.
  terminal.drain(milliseconds(50));
  int row = terminal.screen().cursor_row();
  int start_column = terminal.screen().cursor_column();
  int typed = 0;
  std::vector<double> times;
  for (int i = 0; i < keys; ++i) {
    // Keys 0 to 29 type digits, 30 to 59 erase them, and so on; 1200 keys make 40 such blocks, so
    // the line ends empty.
    bool typing = (i / line_length) % 2 == 0;
    char key = typing ? static_cast<char>('0' + i % 10) : '\x7f';
    // The cell the key changes, worked out before typed moves on. If the line starts at column 14,
    // key 0 must show at 14 with the cursor at 15; key 30, the first Backspace, must blank column
    // 43 and leave the cursor there.
    int column = typing ? start_column + typed : start_column + typed - 1;
    typed += typing ? 1 : -1;
    char32_t wanted = typing ? static_cast<char32_t>(key) : U' ';
    auto echoed = [&](const VtEmulator& screen) {
      return screen.at(row, column) == wanted && screen.cursor_row() == row &&
             screen.cursor_column() == start_column + typed;
    };
    auto sent = PtyTerminal::Clock::now();
    terminal.send(std::string(1, key));
    if (!terminal.read_until(echoed, milliseconds(2000))) {
      std::printf("pty: %s did not echo key %d\n", program, i);
      return std::nullopt;
    }
    times.push_back(Micros(PtyTerminal::Clock::now() - sent).count());
  }
  terminal.send("\x03");
  terminal.wait_exit(milliseconds(2000));
  return spread(times);
}

bool arith_at_prompt(PtyTerminal& terminal) {
  if (!terminal.read_until(menu_shown, milliseconds(5000))) return false;
  terminal.send("1");
  return terminal.read_until(prompt_shown, milliseconds(2000));
}

// The echo program writes its prompt after asking for raw mode, so the prompt marks it as ready
// for keys. Searching backwards from position 0 tests for a prefix only.
bool echo_started(PtyTerminal& terminal) {
  return terminal.read_until([](const VtEmulator& screen) { return row_text(screen, 1).rfind("echo: ", 0) == 0; },
                             milliseconds(2000));
}

}  // namespace

bool report_pty_timings() {
  bool ok = time_starts();
  // Alternate the two programs so that a busy moment of the machine hits both alike.
  std::vector<double> arith_medians, echo_medians;
  Spread arith{}, echo{};
  for (int round = 0; round < 3; ++round) {
    std::optional<Spread> a = time_echoes(ARITH_PROGRAM_PATH, arith_at_prompt);
    std::optional<Spread> e = time_echoes(RAW_ECHO_PATH, echo_started);
    if (!a || !e) return false;
    arith_medians.push_back(a->median);
    echo_medians.push_back(e->median);
    // Round 0 seeds the result, since a zeroed median could not be beaten. The whole Spread of the
    // round with the lowest median is kept, so the three figures printed come from one run.
    if (round == 0 || a->median < arith.median) arith = *a;
    if (round == 0 || e->median < echo.median) echo = *e;
  }
  std::printf("pty: key to echo, %d keys, best of 3 runs each:\n", keys);
  std::printf("  arith line editor   median %5.0f us, 99th percentile %5.0f us, worst %6.0f us\n", arith.median, arith.p99,
              arith.worst);
  std::printf("  raw-mode echo       median %5.0f us, 99th percentile %5.0f us, worst %6.0f us\n", echo.median, echo.p99,
              echo.worst);
  double ratio = arith.median / echo.median;
  std::printf("  median ratio %.2f  (target <= %.1f: %s)\n", ratio, latency_target,
              ratio <= latency_target ? "met" : "not met");
  return ok;
}

}  // namespace bench
