// Placeholder until the exact formatter lands.
#include "console/number_format.hpp"

#include <cmath>
#include <cstdio>

#include "console/run_error.hpp"

namespace console {

std::string format_number(Working value) {
  if (!std::isfinite(value)) raise_error(overflow);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0Lf", value);
  std::string text = buffer;
  if (text[0] != '-') text = " " + text;
  return text + " ";
}

}  // namespace console
