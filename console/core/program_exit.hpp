#pragma once

namespace console {

// A run that ends early but without an error (end, break, signal) throws a ProgramExit,
// caught only by run_session; an error stop throws a RunError (numbers/run_error.hpp).

enum class ExitReason { end, break_key, error, signal };

struct ProgramExit {
  ExitReason reason = ExitReason::end;
  int signal = 0;
};

}  // namespace console
