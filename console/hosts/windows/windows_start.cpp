#include "console/hosts/windows/windows_start.hpp"

#include "console/core/screen.hpp"
#include "console/hosts/posix/terminal_main.hpp"

namespace console {
namespace {

std::string kibibytes(std::size_t bytes) { return std::to_string(bytes / 1024) + " KiB"; }

}  // namespace

std::optional<std::string> windows_refusal(const std::string& program_name, WindowsIo& io, std::size_t stack_reserved) {
  // Below the need the programs would crash on their first frame.
  if (stack_reserved < stack_need) {
    return program_name + ": Program too big to fit in memory: needs " + kibibytes(stack_need) + " of stack, has " +
           kibibytes(stack_reserved);
  }
  DWORD mode = 0;
  bool input = io.get_mode(io.std_handle(STD_INPUT_HANDLE), &mode) != 0;
  bool output = io.get_mode(io.std_handle(STD_OUTPUT_HANDLE), &mode) != 0;
  if (!input || !output) {
    const char* found = !input && !output ? "standard input and output are not a console"
                        : !input          ? "standard input is not a console"
                                          : "standard output is not a console";
    return program_name + ": needs a console on standard input and output; " + found;
  }
  std::string need = program_name + ": needs a console of at least 80 columns and 24 rows; ";
  std::optional<ConsoleSize> size = io.window_size(io.std_handle(STD_OUTPUT_HANDLE));
  if (!size) return need + "the size of this one cannot be read";
  if (size->columns < Screen::columns || size->rows < Screen::scroll_rows) {
    return need + "this one has " + std::to_string(size->columns) + " columns and " + std::to_string(size->rows) +
           " rows";
  }
  return std::nullopt;
}

}  // namespace console
