#pragma once
#include <array>
#include <cstdint>

#include "console/core/keys.hpp"

// Every scan code the terminal host names, for the key decoder's fuzzer to check each
// key it decodes against.
namespace console::scan {

inline constexpr std::array all{shift_tab,         function_key(1), function_key(2), function_key(3), function_key(4),
                                function_key(5),   function_key(6), function_key(7), function_key(8), function_key(9),
                                function_key(10),  home,            up,              page_up,         left,
                                centre,            right,           end,             down,            page_down,
                                insert,            del,             f11,             f12};

constexpr bool is_known(std::uint8_t code) {
  for (std::uint8_t known : all) {
    if (known == code) return true;
  }
  return false;
}

}  // namespace console::scan
