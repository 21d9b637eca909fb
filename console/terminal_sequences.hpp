#pragma once
#include <string_view>

// The control sequences the terminal host sends itself, named once.
namespace console::sequence {

inline constexpr std::string_view reset_scroll_region = "\x1b[r";  // also homes the cursor
inline constexpr std::string_view show_cursor = "\x1b[?25h";
inline constexpr std::string_view save_cursor = "\x1b" "7";
inline constexpr std::string_view restore_cursor = "\x1b" "8";

}  // namespace console::sequence
