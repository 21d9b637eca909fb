#pragma once
#include <cstdint>

namespace console {

// One key press: its character code, and for keys without a character the scan code.
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

// The scan codes of the keys without a character that the terminal host can tell apart,
// as the PC keyboard numbers them. A key it cannot name gives scan code 0.
namespace scan {
inline constexpr std::uint8_t shift_tab = 15;
inline constexpr std::uint8_t f1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t page_up = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t centre = 76;  // keypad 5 without Num Lock
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t page_down = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;

// F1..F12 by number.
constexpr std::uint8_t function_key(int number) {
  return number <= 10 ? static_cast<std::uint8_t>(f1 + number - 1) : static_cast<std::uint8_t>(f11 + number - 11);
}

}  // namespace scan

inline constexpr std::uint8_t key_enter = 13;
inline constexpr std::uint8_t key_escape = 27;
inline constexpr std::uint8_t key_backspace = 8;

}  // namespace console
