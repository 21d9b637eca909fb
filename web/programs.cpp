// A page's module: one program over the browser host, built once for each program
// (PAGE_PROGRAM_arith, PAGE_PROGRAM_eisentest) so that a page loads only its own. The
// page calls run_program once per run; every run gets a fresh Console and host, as a
// fresh process would.
#include <emscripten.h>

#include <cstring>

#include "console/hosts/browser/browser_host.hpp"
#include "console/core/session.hpp"
#if defined(PAGE_PROGRAM_arith)
#include "arith/arith_program.hpp"
#endif
#if defined(PAGE_PROGRAM_eisentest)
#include "eisentest/eisen_program.hpp"
#endif

namespace {

// How a run ended, as the page reads it (OUTCOMES in run-view.js).
enum RunOutcome { ended = 0, broken = 1, error_stop = 2, unknown_program = -1 };

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int run_program(const char* name) {
  void (*program)(console::Console&) = nullptr;
#if defined(PAGE_PROGRAM_arith)
  if (std::strcmp(name, "arith") == 0) program = arith::run_arith;
#endif
#if defined(PAGE_PROGRAM_eisentest)
  if (std::strcmp(name, "eisentest") == 0) program = eisentest::run_eisentest;
#endif
  if (program == nullptr) return unknown_program;
  console::BrowserHost host;
  console::ProgramExit exit = console::run_session(host, program);
  switch (exit.reason) {
    case console::ExitReason::break_key:
      return broken;
    case console::ExitReason::error:
      return error_stop;
    default:
      return ended;
  }
}
