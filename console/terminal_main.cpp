#include "console/terminal_main.hpp"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "console/session.hpp"
#include "console/terminal_host.hpp"

namespace console {
namespace {

// The one line saying what the program needs and what it found; none when the
// terminal will do.
std::optional<std::string> refusal(const std::string& program_name) {
  bool input = isatty(STDIN_FILENO) == 1;
  bool output = isatty(STDOUT_FILENO) == 1;
  if (!input || !output) {
    const char* found = !input && !output ? "standard input and output are not terminals"
                        : !input          ? "standard input is not a terminal"
                                          : "standard output is not a terminal";
    return program_name + ": needs a terminal on standard input and output; " + found;
  }
  std::string need = program_name + ": needs a terminal of at least 80 columns and 24 rows; ";
  std::optional<TerminalSize> size = terminal_size();
  if (!size) return need + "the size of this one cannot be read";
  if (size->columns < Screen::columns || size->rows < Screen::scroll_rows) {
    return need + "this one has " + std::to_string(size->columns) + " columns and " + std::to_string(size->rows) +
           " rows";
  }
  return std::nullopt;
}

void say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// Runs the program on the host; the signal that ended it from outside, or 0.
int run_on(TerminalHost& host, const std::function<void(Console&)>& program) {
  ProgramExit exit = run_session(host, program);
  host.finish();
  if (exit.reason == ExitReason::signal) return exit.signal;
  // A termination request that came after the program's last check still counts.
  HostEvent late = host.poll_interrupt();
  return late.kind == HostEvent::Kind::terminate ? late.signal : 0;
}

}  // namespace

int terminal_main(const char* program_name, const std::function<void(Console&)>& program) {
  if (std::optional<std::string> why = refusal(program_name)) {
    say(*why);
    return 0;
  }
  int signal = 0;
  {
    std::optional<TerminalHost> host;
    try {
      host.emplace(terminal_size().value_or(TerminalSize{Screen::columns, Screen::rows}), program_name);
    } catch (const std::exception& failure) {
      say(std::string(program_name) + ": cannot take over the terminal: " + failure.what());
      return 0;
    }
    signal = run_on(*host, program);
  }
  if (signal != 0) die_by_signal(signal);
  return 0;
}

}  // namespace console
