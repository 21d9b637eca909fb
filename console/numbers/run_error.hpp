#pragma once
#include <source_location>

namespace console {

// The error stop lives in the lowest layer, so that the number layer, the core and the
// programs all stop a run the same way; run_session catches it and writes the message.

// The run-time error codes a run can stop with, each named by what it means: the manual
// pages, the README and the page's line under the screen explain exactly these
// (tests/packaging/check_run_outcomes.py holds them to this list).
enum ErrorCode : int {
  invalid_argument = 5,
  overflow = 6,
  out_of_memory = 7,
  subscript_out_of_range = 9,
  division_by_zero = 11,
};

// A run-time error on its way to the one exit path; `place` names where it arose
// (the source line of the program step), so the report is stable between builds.
struct RunError {
  int code;
  int place;
};

[[noreturn]] inline void error_stop(int code, std::source_location where = std::source_location::current()) {
  throw RunError{code, static_cast<int>(where.line())};
}

}  // namespace console
