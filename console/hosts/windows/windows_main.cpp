// program_main on the Windows console.
#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "console/core/session.hpp"
#include "console/hosts/program_main.hpp"
#include "console/hosts/windows/windows_host.hpp"
#include "console/hosts/windows/windows_start.hpp"

namespace console {
namespace {

// What the executable's header reserved for the main thread's stack.
std::size_t stack_reserved() {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return static_cast<std::size_t>(high - low);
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

int program_main(const char* program_name, const std::function<void(Console&)>& program) {
  WindowsIo& io = system_windows_io();
  if (std::optional<std::string> why = windows_refusal(program_name, io, stack_reserved())) {
    say_refusal(*why, io);
    return refusal_exit_status;
  }
  install_crash_handlers();
  int event = 0;
  {
    std::optional<WindowsHost> host;
    try {
      host.emplace(io.window_size(io.std_handle(STD_OUTPUT_HANDLE)).value_or(ConsoleSize{Screen::columns, Screen::rows}),
                   io, program_name);
    } catch (const NoVirtualTerminal&) {
      say_refusal(std::string(program_name) + ": needs a console that takes escape sequences (Windows 10 or later)",
                  io);
      return refusal_exit_status;
    } catch (const std::exception& failure) {
      say_refusal(std::string(program_name) + ": cannot take over the console: " + failure.what(), io);
      return refusal_exit_status;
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
