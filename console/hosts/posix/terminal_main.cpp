#include "console/hosts/posix/terminal_main.hpp"

#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "console/core/session.hpp"
#include "console/hosts/posix/terminal_host.hpp"
#include "console/hosts/posix/terminal_signals.hpp"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define CONSOLE_SANITIZER_DEATH_CALLBACK 1
#endif

namespace console {
namespace {

std::string kibibytes(rlim_t bytes) { return std::to_string(bytes / 1024) + " KiB"; }

// The stack limit must hold what the programs need (their deepest path, measured, with
// room to spare); below it they would crash on their first frame.
std::optional<std::string> stack_refusal(const std::string& program_name) {
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= stack_need) {
    return std::nullopt;
  }
  return program_name + ": Program too big to fit in memory: needs " + kibibytes(stack_need) + " of stack, has " +
         kibibytes(limit.rlim_cur);
}

// A terminal that says it cannot move the cursor gets no escape sequence at all.
std::optional<std::string> term_refusal(const std::string& program_name) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || std::strcmp(term, "dumb") != 0) return std::nullopt;
  return program_name + ": needs a terminal that can move the cursor; TERM is dumb";
}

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
  // Without it as the controlling terminal (setsid), neither the break key nor a
  // resize would reach the program, and the shell would take the terminal back.
  // The foreground query, not the session one: qemu-user leaves the session id unset.
  if (tcgetpgrp(STDIN_FILENO) == -1) {
    return program_name + ": needs its controlling terminal on standard input; this one is not";
  }
  if (std::optional<std::string> why = term_refusal(program_name)) return why;
  std::string need = program_name + ": needs a terminal of at least 80 columns and 24 rows; ";
  std::optional<TerminalSize> size = terminal_size();
  if (!size) return need + "the size of this one cannot be read";
  if (size->columns < Screen::columns || size->rows < Screen::scroll_rows) {
    return need + "this one has " + std::to_string(size->columns) + " columns and " + std::to_string(size->rows) +
           " rows";
  }
  return std::nullopt;
}

// A job in the background waits stopped until the shell brings it to the foreground, as
// the first change of the modes would make it do, were SIGTTOU not ignored. When it does
// not stop (SIGTTIN ignored too, or nobody left to continue it), it refuses.
std::optional<std::string> foreground_refusal(const std::string& program_name) {
  constexpr int attempts = 8;  // a user may run `bg` a few times; an orphaned job never stops
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (tcgetpgrp(STDIN_FILENO) == getpgrp()) return std::nullopt;
    struct sigaction input_stop{};
    if (sigaction(SIGTTIN, nullptr, &input_stop) != 0 || input_stop.sa_handler != SIG_DFL) break;
    kill(0, SIGTTIN);
  }
  return program_name + ": needs the terminal in the foreground; it runs in the background (try fg)";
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

#ifdef CONSOLE_SANITIZER_DEATH_CALLBACK
// A sanitizer's report ends the process past every handler: only the modes come back.
termios modes_at_start{};
void restore_after_sanitizer_report() { tcsetattr(STDIN_FILENO, TCSANOW, &modes_at_start); }
#endif

}  // namespace

int terminal_main(const char* program_name, const std::function<void(Console&)>& program) {
  std::optional<std::string> why = stack_refusal(program_name);
  if (!why) why = refusal(program_name);
  if (!why) why = foreground_refusal(program_name);
  if (why) {
    say(*why);
    return 0;
  }
  int signal = 0;
  {
    std::optional<TerminalHost> host;
#ifdef CONSOLE_SANITIZER_DEATH_CALLBACK
    if (tcgetattr(STDIN_FILENO, &modes_at_start) == 0) __sanitizer_set_death_callback(restore_after_sanitizer_report);
#endif
    try {
      host.emplace(terminal_size().value_or(TerminalSize{Screen::columns, Screen::rows}), system_terminal_io(),
                   program_name);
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
