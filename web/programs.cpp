// The page's one module: both programs over the browser host. The page calls
// run_program once per run; every run gets a fresh Console and host, as a fresh
// process would.
#include <emscripten.h>

#include <cstring>

#include "arith/arith_program.hpp"
#include "console/hosts/browser/browser_host.hpp"
#include "console/core/session.hpp"
#include "eisentest/eisen_program.hpp"

namespace {

// How a run ended, as the page reads it (OUTCOMES in run-view.js).
enum RunOutcome { ended = 0, broken = 1, error_stop = 2, unknown_program = -1 };

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int run_program(const char* name) {
  void (*program)(console::Console&) = nullptr;
  if (std::strcmp(name, "arith") == 0) program = arith::run_arith;
  if (std::strcmp(name, "eisentest") == 0) program = eisentest::run_eisentest;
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
