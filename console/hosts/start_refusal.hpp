#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// What a program runs on: a POSIX terminal or a Windows console.
enum class ScreenDevice { terminal, console };

struct DeviceSize {
  int columns = 0;
  int rows = 0;
};

// What a host found at start. The checks that only a terminal has keep their defaults
// on a console.
struct StartFacts {
  std::optional<std::size_t> stack_bytes;  // the main thread's stack; none when unlimited
  bool input_is_device = true;             // standard input is the terminal or console
  bool output_is_device = true;
  bool controlling_terminal = true;        // standard input is the controlling terminal
  bool moves_the_cursor = true;            // TERM is not "dumb"
  std::optional<DeviceSize> size;          // none when it cannot be read
  bool in_foreground = true;
};

// The one line a program says when it cannot run on what the host found, the first
// fault in the order of the facts; none when it can run.
std::optional<std::string> start_refusal(std::string_view program_name, ScreenDevice device, const StartFacts& facts);

}  // namespace console
