#include "console/hosts/windows/windows_start.hpp"

#include "console/hosts/start_refusal.hpp"

namespace console {

std::optional<std::string> windows_refusal(const std::string& program_name, WindowsIo& io, std::size_t stack_reserved) {
  StartFacts facts;
  facts.stack_bytes = stack_reserved;
  DWORD mode = 0;
  facts.input_is_device = io.get_mode(io.std_handle(STD_INPUT_HANDLE), &mode) != 0;
  facts.output_is_device = io.get_mode(io.std_handle(STD_OUTPUT_HANDLE), &mode) != 0;
  if (std::optional<ConsoleSize> size = io.window_size(io.std_handle(STD_OUTPUT_HANDLE))) {
    facts.size = DeviceSize{size->columns, size->rows};
  }
  return start_refusal(program_name, ScreenDevice::console, facts);
}

}  // namespace console
