// Answers one line per request line, for checking the number layer against exact
// references:  F <hex>  format_number;  P <text>  parse_number from the start;
// S <hex>  store_single bits;  I <hex>  store_int32.  <hex> is the 80-bit working
// value as 20 hex digits, sign and exponent first.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "console/numbers/number_format.hpp"
#include "console/numbers/number_reader.hpp"
#include "console/numbers/run_error.hpp"
#include "console/numbers/stores.hpp"

namespace {

using console::Working;

Working from_hex(const std::string& hex) {
  return console::working_from_bits({std::stoull(hex.substr(4, 16), nullptr, 16),
                                     static_cast<std::uint16_t>(std::stoul(hex.substr(0, 4), nullptr, 16))});
}

std::string to_hex(Working value) {
  console::ExtendedBits bits = console::bits_of(value);
  char text[24];
  std::snprintf(text, sizeof text, "%04X%016llX", static_cast<unsigned>(bits.sign_exponent),
                static_cast<unsigned long long>(bits.significand));
  return text;
}

std::string answer(char request, const std::string& argument) {
  switch (request) {
    case 'F': {
      // Built by appending: gcc 12 at -O3 warns falsely on "literal" + std::string&&.
      std::string quoted(1, '"');
      quoted += console::format_number(from_hex(argument));
      quoted += '"';
      return quoted;
    }
    case 'P': {
      console::ParsedNumber parsed = console::parse_number(argument, 0);
      return to_hex(parsed.value) + " " + std::to_string(parsed.position);
    }
    case 'S': {
      float stored = console::store_single(from_hex(argument));
      std::uint32_t bits;
      std::memcpy(&bits, &stored, sizeof bits);
      char text[12];
      std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(bits));
      return text;
    }
    case 'I': return std::to_string(console::store_int32(from_hex(argument)));
    default: return "?";
  }
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::string reply;
    if (line.size() < 2) {
      reply = "?";
    } else {
      try {
        reply = answer(line[0], line.substr(2));
      } catch (const console::RunError& error) {
        reply = "E" + std::to_string(error.code);
      }
    }
    std::cout << reply << std::endl;
  }
  return 0;
}
