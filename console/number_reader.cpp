// Placeholder until the full reader lands.
#include "console/number_reader.hpp"

namespace console {

// Reads an optional sign and then digits only, so "-12.5" from position 0 gives -12 and position
// 3; without a digit it gives zero, behind any sign.
ParsedNumber parse_number(std::string_view text, std::size_t position) {
  Working value = 0;
  bool negative = false;
  if (position < text.size() && (text[position] == '-' || text[position] == '+')) negative = text[position++] == '-';
  while (position < text.size() && text[position] >= '0' && text[position] <= '9') value = value * 10 + (text[position++] - '0');
  return {negative ? -value : value, position};
}

}  // namespace console
