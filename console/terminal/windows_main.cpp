// terminal_main on the Windows console.
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "console/session.hpp"
#include "console/terminal/terminal_main.hpp"
#include "console/terminal/windows_host.hpp"

namespace console {
namespace {

std::string kibibytes(unsigned long long bytes) { return std::to_string(bytes / 1024) + " KiB"; }

// The main thread's stack is reserved at link time (the executable's header says how
// much); a smaller one would crash on the first frame.
std::optional<std::string> stack_refusal(const std::string& program_name) {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  unsigned long long reserved = high - low;
  if (reserved >= stack_need) return std::nullopt;
  return program_name + ": Program too big to fit in memory: needs " + kibibytes(stack_need) + " of stack, has " +
         kibibytes(reserved);
}

// The one line saying what the program needs and what it found; none when the console
// will do.
std::optional<std::string> refusal(const std::string& program_name, WindowsIo& io) {
  DWORD mode = 0;
  bool input = io.get_mode(io.std_handle(STD_INPUT_HANDLE), &mode) != 0;
  bool output = io.get_mode(io.std_handle(STD_OUTPUT_HANDLE), &mode) != 0;
  if (!input || !output) {
    const char* found = !input && !output ? "standard input and output are not a console"
                        : !input          ? "standard input is not a console"
                                          : "standard output is not a console";
    return program_name + ": needs a console on standard input and output; " + found;
  }
  std::string need = program_name + ": needs a console of at least 80 columns and 24 rows; ";
  std::optional<ConsoleSize> size = io.window_size(io.std_handle(STD_OUTPUT_HANDLE));
  if (!size) return need + "the size of this one cannot be read";
  if (size->columns < Screen::columns || size->rows < Screen::scroll_rows) {
    return need + "this one has " + std::to_string(size->columns) + " columns and " + std::to_string(size->rows) +
           " rows";
  }
  return std::nullopt;
}

void say(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// A crash leaves the console as it found it before the process goes.
LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS*) {
  restore_console_after_crash();
  return EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int) {
  restore_console_after_crash();
  std::_Exit(3);  // what the C runtime's abort exits with
}

void install_crash_handlers() {
  SetUnhandledExceptionFilter(on_unhandled_exception);
  std::signal(SIGABRT, on_abort);
  // Room for the filter to run after a stack overflow.
  ULONG guarantee = 64 * 1024;
  SetThreadStackGuarantee(&guarantee);
}

}  // namespace

int terminal_main(const char* program_name, const std::function<void(Console&)>& program) {
  WindowsIo& io = system_windows_io();
  std::optional<std::string> why = stack_refusal(program_name);
  if (!why) why = refusal(program_name, io);
  if (why) {
    say(*why);
    return 0;
  }
  install_crash_handlers();
  int event = 0;
  {
    std::optional<WindowsHost> host;
    try {
      host.emplace(io.window_size(io.std_handle(STD_OUTPUT_HANDLE)).value_or(ConsoleSize{Screen::columns, Screen::rows}),
                   io, program_name);
    } catch (const NoVirtualTerminal&) {
      host.reset();
      say(std::string(program_name) + ": needs a console that takes escape sequences (Windows 10 or later)");
      return 0;
    } catch (const std::exception& failure) {
      host.reset();
      say(std::string(program_name) + ": cannot take over the console: " + failure.what());
      return 0;
    }
    ProgramExit exit = run_session(*host, program);
    HostEvent late = host->poll_interrupt();
    host->finish();
    if (exit.reason == ExitReason::signal) event = exit.signal;
    if (late.kind == HostEvent::Kind::terminate) event = late.signal;
  }
  // Closed, logged off or shut down: the process goes as Windows ends such a program.
  if (event != 0) ExitProcess(static_cast<UINT>(console_closed_status));
  return 0;
}

}  // namespace console
