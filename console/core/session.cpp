/*
 * Runs a program and folds its normal return, ProgramExit or RunError into one result.
 */
#include "console/core/session.hpp"

#include "console/numbers/run_error.hpp"
#include "console/core/program_exit.hpp"

namespace console {

ProgramExit run_session(Host& host, const std::function<void(Console&)>& program) {
  Console console(host);
  ProgramExit exit{ExitReason::end};
  try {
    program(console);
  } catch (const ProgramExit& stop) {
    exit = stop;
  } catch (const RunError& error) {
    // Must come before the flush, or the final frame would lack the message.
    console.write_error_message(error.code, error.place);
    exit = ProgramExit{ExitReason::error};
  }
  console.flush();
  return exit;
}

}  // namespace console
