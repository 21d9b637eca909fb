#pragma once
#include <source_location>

namespace console {

// The two ways a program run leaves early, both thrown and caught only by
// run_session: a ProgramExit (end, break, signal) and a RunError (error stop).

enum class ExitReason { end, break_key, error, signal };

struct ProgramExit {
  ExitReason reason = ExitReason::end;
  int signal = 0;
};

// Run-time error codes.
enum ErrorCode : int {
  invalid_argument = 5,
  overflow = 6,
  out_of_memory = 7,
  subscript_out_of_range = 9,
  already_dimensioned = 10,
  division_by_zero = 11,
  out_of_text_space = 14,
};

// A run-time error on its way to the one exit path; `place` names where it arose
// (the source line of the program step), so the report is stable between builds.
struct RunError {
  int code;
  int place;
};

// The error stop: run_session writes the message and ends the run.
[[noreturn]] inline void error_stop(int code, std::source_location where = std::source_location::current()) {
  throw RunError{code, static_cast<int>(where.line())};
}

}  // namespace console
