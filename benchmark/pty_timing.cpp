#include "benchmark/pty_timing.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchmark/pty_terminal.hpp"
#include "console/screen.hpp"

namespace bench {
namespace {

using std::chrono::milliseconds;
using Micros = std::chrono::duration<double, std::micro>;

constexpr int starts = 20;
constexpr int keys = 1000;
constexpr int line_length = 250;  // the editor takes 255; stay clear of the limit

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

Spread spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t p99 = (values.size() * 99 + 99) / 100 - 1;
  return {values[values.size() / 2], values[p99], values.back()};
}

// Bytes from the program that the renderer would never send: the host's own set-up.
void note_faults(const VtEmulator& screen) {
  for (const std::string& fault : screen.faults()) std::printf("pty: note: the first frame also had %s\n", fault.c_str());
}

bool time_starts() {
  std::vector<double> times;
  for (int run = 0; run < starts; ++run) {
    auto start = PtyTerminal::Clock::now();
    PtyTerminal terminal(ARITH_PROGRAM_PATH);
    if (!terminal.started() || !terminal.read_until(menu_shown, milliseconds(5000))) {
      std::printf("pty: the menu never showed\n");
      return false;
    }
    times.push_back(Micros(PtyTerminal::Clock::now() - start).count());
    if (run == 0) note_faults(terminal.screen());
    terminal.send("x");
    terminal.wait_exit(milliseconds(2000));
  }
  Spread s = spread(times);
  std::printf("pty: start to first frame (menu shown), %d starts: median %.0f us, worst %.0f us\n", starts, s.median, s.worst);
  return true;
}

// Digits up to near the line's limit, then Backspace back to empty, and again.
bool time_echoes() {
  PtyTerminal terminal(ARITH_PROGRAM_PATH);
  if (!terminal.started() || !terminal.read_until(menu_shown, milliseconds(5000))) return false;
  terminal.send("1");
  if (!terminal.read_until(prompt_shown, milliseconds(2000))) {
    std::printf("pty: the prompt of tool 1 never showed\n");
    return false;
  }
  terminal.drain(milliseconds(50));
  console::Screen model;
  model.set_cursor(terminal.screen().cursor_row(), terminal.screen().cursor_column());
  std::vector<double> times;
  for (int i = 0; i < keys; ++i) {
    bool typing = (i / line_length) % 2 == 0;
    char key = typing ? static_cast<char>('0' + i % 10) : '\x7f';
    int row = model.cursor_row();
    int column = model.cursor_column();
    if (typing) {
      model.put_glyph(static_cast<std::uint8_t>(key));
    } else {
      model.step_back();
      row = model.cursor_row();
      column = model.cursor_column();
    }
    char32_t wanted = typing ? static_cast<char32_t>(key) : U' ';
    auto echoed = [&](const VtEmulator& screen) {
      return screen.at(row, column) == wanted && screen.cursor_row() == model.cursor_row() &&
             screen.cursor_column() == model.cursor_column();
    };
    auto sent = PtyTerminal::Clock::now();
    terminal.send(std::string(1, key));
    if (!terminal.read_until(echoed, milliseconds(2000))) {
      std::printf("pty: key %d was not echoed\n", i);
      return false;
    }
    times.push_back(Micros(PtyTerminal::Clock::now() - sent).count());
  }
  terminal.send("\x03");  // the interrupt key ends the run
  terminal.wait_exit(milliseconds(2000));
  Spread s = spread(times);
  std::printf("pty: key to echo in the line editor, %d keys: median %.0f us, 99th percentile %.0f us, worst %.0f us\n", keys,
              s.median, s.p99, s.worst);
  return true;
}

}  // namespace

bool report_pty_timings() {
  bool started = time_starts();
  return time_echoes() && started;
}

}  // namespace bench
