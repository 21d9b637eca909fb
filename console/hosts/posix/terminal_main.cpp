#include "console/hosts/program_main.hpp"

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
#include "console/hosts/start_refusal.hpp"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define CONSOLE_SANITIZER_DEATH_CALLBACK 1
#endif

namespace console {
namespace {

// What the programs need of the terminal, as found. The foreground is not sought here:
// seeking it may stop the job, which is for a terminal that will do otherwise.
StartFacts start_facts() {
  StartFacts facts;
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    facts.stack_bytes = static_cast<std::size_t>(limit.rlim_cur);
  }
  facts.input_is_device = isatty(STDIN_FILENO) == 1;
  facts.output_is_device = isatty(STDOUT_FILENO) == 1;
  // Without it as the controlling terminal (setsid), neither the break key nor a
  // resize would reach the program, and the shell would take the terminal back.
  // The foreground query, not the session one: qemu-user leaves the session id unset.
  facts.controlling_terminal = tcgetpgrp(STDIN_FILENO) != -1;
  // A terminal that says it cannot move the cursor gets no escape sequence at all.
  const char* term = std::getenv("TERM");
  facts.moves_the_cursor = term == nullptr || std::strcmp(term, "dumb") != 0;
  if (std::optional<TerminalSize> size = terminal_size()) facts.size = DeviceSize{size->columns, size->rows};
  return facts;
}

// A job in the background waits stopped until the shell brings it to the foreground, as
// the first change of the modes would make it do, were SIGTTOU not ignored. When it does
// not stop (SIGTTIN ignored too, or nobody left to continue it), it is not there.
bool reach_foreground() {
  constexpr int attempts = 8;  // a user may run `bg` a few times; an orphaned job never stops
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (tcgetpgrp(STDIN_FILENO) == getpgrp()) return true;
    struct sigaction input_stop{};
    if (sigaction(SIGTTIN, nullptr, &input_stop) != 0 || input_stop.sa_handler != SIG_DFL) break;
    kill(0, SIGTTIN);
  }
  return false;
}

// The one line saying what the program needs and what it found; none when the
// terminal will do.
std::optional<std::string> refusal(const std::string& program_name) {
  StartFacts facts = start_facts();
  if (std::optional<std::string> why = start_refusal(program_name, ScreenDevice::terminal, facts)) return why;
  facts.in_foreground = reach_foreground();
  return start_refusal(program_name, ScreenDevice::terminal, facts);
}

void say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// Runs the program on the host; the signal the process is to end by (one from outside,
// or the break key's), or 0.
int run_on(TerminalHost& host, const std::function<void(Console&)>& program) {
  ProgramExit exit = run_session(host, program);
  host.finish();
  if (exit.reason == ExitReason::signal) return exit.signal;
  if (exit.reason == ExitReason::break_key) return break_key_signal;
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

int program_main(const char* program_name, const std::function<void(Console&)>& program) {
  if (std::optional<std::string> why = refusal(program_name)) {
    say(*why);
    return refusal_exit_status;
  }
  int signal = 0;
  {
    std::optional<TerminalHost> host;
#ifdef CONSOLE_SANITIZER_DEATH_CALLBACK
    if (tcgetattr(STDIN_FILENO, &modes_at_start) == 0) __sanitizer_set_death_callback(restore_after_sanitizer_report);
#endif
    try {
      host.emplace(terminal_size().value_or(TerminalSize{Screen::columns, Screen::rows}), system_terminal_io(),
                   program_name, environment_charset());
    } catch (const std::exception& failure) {
      say(std::string(program_name) + ": cannot take over the terminal: " + failure.what());
      return refusal_exit_status;
    }
    signal = run_on(*host, program);
  }
  if (signal != 0) die_by_signal(signal);
  return 0;
}

}  // namespace console
