#pragma once

namespace console {

enum class ExitReason { end, break_key, error, signal };

// Thrown to leave a program run; caught only by run_session.
struct ProgramExit {
  ExitReason reason = ExitReason::end;
  int signal = 0;
};

}  // namespace console
