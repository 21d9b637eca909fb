#pragma once
#include <source_location>
#include <string>

#include "console/numbers/working.hpp"

namespace console {

// The one number format: sign position, at most 16 significant digits, one trailing
// blank. A value that is not finite is run-time error 6 at `where`.
std::string format_number(Working value, std::source_location where = std::source_location::current());

}  // namespace console
