/*
 * Carries the host's console calls to Win32 and keeps no state between them. Most results go back
 * as the system gave them, so a caller can still ask GetLastError after a failure; window_size
 * instead turns a failure into an empty optional.
 */
#include "console/hosts/windows/windows_io.hpp"

namespace console {
namespace {

class SystemWindowsIo final : public WindowsIo {
 public:
  HANDLE std_handle(DWORD which) override { return GetStdHandle(which); }
  BOOL get_mode(HANDLE console, DWORD* mode) override { return GetConsoleMode(console, mode); }
  BOOL set_mode(HANDLE console, DWORD mode) override { return SetConsoleMode(console, mode); }
  UINT output_code_page() override { return GetConsoleOutputCP(); }
  BOOL set_output_code_page(UINT code_page) override { return SetConsoleOutputCP(code_page); }
  std::optional<ConsoleSize> window_size(HANDLE output) override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output, &info)) return std::nullopt;
    // The window's edges are inclusive, hence the + 1: Left 0 and Right 79 make 80 columns.
    ConsoleSize size{info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
    if (size.columns <= 0 || size.rows <= 0) return std::nullopt;
    return size;
  }
  BOOL write(HANDLE output, const char* bytes, DWORD size, DWORD* written) override {
    return WriteFile(output, bytes, size, written, nullptr);
  }
  DWORD wait(HANDLE input, HANDLE wake, DWORD timeout_ms) override {
    // The order fixes the results: with both signalled the lower index wins, so input is reported
    // before the wake.
    HANDLE handles[2] = {input, wake};
    return WaitForMultipleObjects(2, handles, FALSE, timeout_ms);
  }
  BOOL read_input(HANDLE input, INPUT_RECORD* records, DWORD size, DWORD* got) override {
    // Blocks while no record is waiting, so callers wait for input first.
    return ReadConsoleInputW(input, records, size, got);
  }
  BOOL flush_input(HANDLE input) override { return FlushConsoleInputBuffer(input); }
  BOOL set_control_handler(PHANDLER_ROUTINE handler, BOOL add) override { return SetConsoleCtrlHandler(handler, add); }
  // Callers reset it before they look at the handler's flags, so a set landing in between wakes
  // them again.
  HANDLE create_event() override { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  BOOL set_event(HANDLE event) override { return SetEvent(event); }
  BOOL reset_event(HANDLE event) override { return ResetEvent(event); }
  BOOL close(HANDLE handle) override { return CloseHandle(handle); }
  DWORD console_process_count() override {
    DWORD ids[2] = {};
    return GetConsoleProcessList(ids, 2);  // the whole count, even past the array's room
  }
  BOOL set_title(const char* title) override { return SetConsoleTitleA(title); }
  std::chrono::milliseconds now() override {
    // A steady clock, so changing the system time cannot stretch or cut a deadline; only
    // differences between two readings mean anything.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  }
};

}  // namespace

WindowsIo& system_windows_io() {
  static SystemWindowsIo io;
  return io;
}

}  // namespace console
