#pragma once
#include <cstddef>
#include <string_view>

#include "console/numbers/working.hpp"

namespace console {

struct ParsedNumber {
  Working value = 0;
  std::size_t position = 0;  // where reading stopped
};

// Reads one number (decimal with optional exponent, or an &H/&O/&Q/&B radix form)
// starting at `position`. Never fails: what cannot be read gives 0.
ParsedNumber parse_number(std::string_view text, std::size_t position);

}  // namespace console
