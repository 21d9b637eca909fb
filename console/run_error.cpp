/*
 * Throws a RunError carrying the code and the line of `where`.
 */
#include "console/run_error.hpp"

namespace console {

void raise_error(int code, std::source_location where) {
  throw RunError{code, static_cast<int>(where.line())};
}

}  // namespace console
