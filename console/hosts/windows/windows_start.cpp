#include "console/hosts/windows/windows_start.hpp"

#include "console/hosts/start_refusal.hpp"
#include "console/hosts/windows/windows_host.hpp"
#include "console/hosts/windows/windows_keys.hpp"

namespace console {
namespace {

void write_all(WindowsIo& io, HANDLE output, std::string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    if (!io.write(output, text.data(), static_cast<DWORD>(text.size()), &written) || written == 0) return;
    text.remove_prefix(written);
  }
}

// Until a key, with the user's input mode but for Ctrl-C, which is then a key rather
// than the signal that would end the process with a status of its own.
void wait_for_a_key(WindowsIo& io, HANDLE input, DWORD input_mode) {
  HANDLE never_set = io.create_event();
  if (never_set == nullptr) return;
  bool mode_changed = io.set_mode(input, input_mode & ~DWORD{ENABLE_PROCESSED_INPUT}) != 0;
  io.flush_input(input);
  wait_for_key_press(io, input, never_set, [] { return true; });
  if (mode_changed) io.set_mode(input, input_mode);
  io.close(never_set);
}

}  // namespace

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

void say_refusal(const std::string& line, WindowsIo& io) {
  HANDLE error = io.std_handle(STD_ERROR_HANDLE);
  write_all(io, error, line + "\r\n");
  HANDLE input = io.std_handle(STD_INPUT_HANDLE);
  DWORD input_mode = 0;
  DWORD error_mode = 0;
  // With no console to read a key from, or none showing the line, there is nothing to wait for.
  if (!alone_on_console(io) || !io.get_mode(input, &input_mode) || !io.get_mode(error, &error_mode)) return;
  write_all(io, error, WindowsHost::close_prompt);
  wait_for_a_key(io, input, input_mode);
}

}  // namespace console
