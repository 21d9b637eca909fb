#pragma once
#include <windows.h>

#include <chrono>
#include <optional>

namespace console {

struct ConsoleSize {
  int columns = 0;
  int rows = 0;
};

// The console calls the Windows host makes, so a test can put a fake console under it.
// The real one passes each call to the system unchanged.
class WindowsIo {
 public:
  virtual ~WindowsIo() = default;
  virtual HANDLE std_handle(DWORD which) = 0;
  virtual BOOL get_mode(HANDLE console, DWORD* mode) = 0;
  virtual BOOL set_mode(HANDLE console, DWORD mode) = 0;
  virtual UINT output_code_page() = 0;
  virtual BOOL set_output_code_page(UINT code_page) = 0;
  // The visible window of the screen buffer, which is what the escape sequences address.
  virtual std::optional<ConsoleSize> window_size(HANDLE output) = 0;
  virtual BOOL write(HANDLE output, const char* bytes, DWORD size, DWORD* written) = 0;
  // WaitForMultipleObjects on the input and the wake event: WAIT_OBJECT_0 for input,
  // WAIT_OBJECT_0 + 1 for the wake, WAIT_TIMEOUT, WAIT_FAILED.
  virtual DWORD wait(HANDLE input, HANDLE wake, DWORD timeout_ms) = 0;
  virtual BOOL read_input(HANDLE input, INPUT_RECORD* records, DWORD size, DWORD* got) = 0;
  virtual BOOL flush_input(HANDLE input) = 0;
  virtual BOOL set_control_handler(PHANDLER_ROUTINE handler, BOOL add) = 0;
  virtual HANDLE create_event() = 0;  // manual reset, not signalled
  virtual BOOL set_event(HANDLE event) = 0;
  virtual BOOL reset_event(HANDLE event) = 0;
  virtual BOOL close(HANDLE handle) = 0;
  // How many processes share this console: 1 when Windows made it for this one alone,
  // as for a program started from Explorer; 0 when that cannot be told.
  virtual DWORD console_process_count() = 0;
  virtual BOOL set_title(const char* title) = 0;
  virtual std::chrono::milliseconds now() = 0;
};

// The system's own calls.
WindowsIo& system_windows_io();

// A console made for this program alone (started from Explorer) closes the moment the
// program exits, so every way out there waits for a key first.
inline bool alone_on_console(WindowsIo& io) { return io.console_process_count() == 1; }

}  // namespace console
