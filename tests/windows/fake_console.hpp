#pragma once
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "console/hosts/windows/windows_io.hpp"
#include "tests/support/utf8.hpp"
#include "tests/support/vt_emulator.hpp"

// A Windows console for the Windows host to run on in-process: key events queued by
// the test, the bytes written fed to a terminal emulator, the modes and the code page
// kept as a console keeps them. When a wait finds no input left it fails, which the
// host takes as the end of input, unless the test lets it block for another thread.
class FakeConsole final : public console::WindowsIo {
 public:
  static inline HANDLE const input_handle = reinterpret_cast<HANDLE>(0x10);
  static inline HANDLE const output_handle = reinterpret_cast<HANDLE>(0x20);
  static inline HANDLE const event_handle = reinterpret_cast<HANDLE>(0x30);
  // A fresh console's modes, as cmd.exe leaves them.
  static constexpr DWORD initial_input_mode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                              ENABLE_MOUSE_INPUT | ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE |
                                              ENABLE_EXTENDED_FLAGS;
  static constexpr DWORD initial_output_mode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;

  explicit FakeConsole(int rows = 25, int columns = 80) : screen(rows, U'X', columns), size{columns, rows} {}

  DWORD input_mode = initial_input_mode;
  DWORD output_mode = initial_output_mode;
  UINT code_page = 437;
  bool takes_escape_sequences = true;  // false: a console before Windows 10
  bool refuses_input_mode = false;      // true: the first input mode cannot be put back
  bool input_is_console = true;
  bool output_is_console = true;
  bool block_when_empty = false;       // a wait with no input blocks until woken
  // Each key is typed only once the program waits for a key, as by a user who watches
  // the screen: nothing is typed ahead, so a Ctrl-C comes in its turn.
  bool typed_when_waited = false;
  VtEmulator screen;
  console::ConsoleSize size;
  PHANDLER_ROUTINE handler = nullptr;
  int handlers_added = 0;
  bool ran_out = false;  // a wait found no input left
  DWORD processes = 2;   // on the console: the program and the shell it was started from
  std::string title;
  std::string written;

  // One key press and its release.
  void key(WORD virtual_key, WCHAR character = 0, DWORD state = 0, WORD repeat = 1) {
    std::lock_guard lock(mutex_);
    for (BOOL down : {TRUE, FALSE}) {
      INPUT_RECORD record{};
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent.bKeyDown = down;
      record.Event.KeyEvent.wRepeatCount = repeat;
      record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
      record.Event.KeyEvent.uChar.UnicodeChar = character;
      record.Event.KeyEvent.dwControlKeyState = state;
      input_.push_back(record);
    }
    changed_.notify_all();
  }
  void type(std::string_view text) {
    for (char c : text) {
      SHORT vk = VkKeyScanA(c);
      key(static_cast<WORD>(vk & 0xFF), static_cast<WCHAR>(static_cast<unsigned char>(c)));
    }
  }
  void ctrl_c() { key('C', 3, LEFT_CTRL_PRESSED); }
  // The window takes a new size and the console reports it.
  void resize(int columns, int rows) {
    std::lock_guard lock(mutex_);
    size = {columns, rows};
    INPUT_RECORD record{};
    record.EventType = WINDOW_BUFFER_SIZE_EVENT;
    record.Event.WindowBufferSizeEvent.dwSize = {static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
    input_.push_back(record);
    changed_.notify_all();
  }
  // For another thread while the host runs.
  std::size_t written_size() {
    std::lock_guard lock(mutex_);
    return written.size();
  }
  bool has_written(std::string_view text) {
    std::lock_guard lock(mutex_);
    return written.find(text) != std::string::npos;
  }
  std::string row(int number) {
    std::lock_guard lock(mutex_);
    std::string text;
    for (int column = 1; column <= screen.columns(); ++column) text += utf8(screen.at(number, column));
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  // The window takes a new size without a resize event, as the classic console's does
  // when its buffer keeps its size.
  void resize_quietly(int columns, int rows) {
    std::lock_guard lock(mutex_);
    size = {columns, rows};
  }
  std::size_t events_left() {
    std::lock_guard lock(mutex_);
    return input_.size();
  }

  HANDLE std_handle(DWORD which) override { return which == STD_INPUT_HANDLE ? input_handle : output_handle; }
  BOOL get_mode(HANDLE console, DWORD* mode) override {
    if (!(console == input_handle ? input_is_console : output_is_console)) return FALSE;
    *mode = console == input_handle ? input_mode : output_mode;
    return TRUE;
  }
  BOOL set_mode(HANDLE console, DWORD mode) override {
    if (console == input_handle && refuses_input_mode && mode == initial_input_mode) return FALSE;
    if (console == output_handle) {
      if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 && !takes_escape_sequences) return FALSE;
      output_mode = mode;
    } else {
      input_mode = mode;
    }
    return TRUE;
  }
  UINT output_code_page() override { return code_page; }
  BOOL set_output_code_page(UINT page) override {
    code_page = page;
    return TRUE;
  }
  std::optional<console::ConsoleSize> window_size(HANDLE) override {
    std::lock_guard lock(mutex_);
    return size;
  }
  BOOL write(HANDLE, const char* bytes, DWORD count, DWORD* done) override {
    std::lock_guard lock(mutex_);
    written.append(bytes, count);
    screen.feed(std::string_view(bytes, count));
    *done = count;
    return TRUE;
  }
  DWORD wait(HANDLE, HANDLE, DWORD timeout_ms) override {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (timeout_ms == 0 && typed_when_waited) return woken_ ? WAIT_OBJECT_0 + 1 : WAIT_TIMEOUT;
      if (!input_.empty()) return WAIT_OBJECT_0;
      if (woken_) return WAIT_OBJECT_0 + 1;
      if (timeout_ms == 0) return WAIT_TIMEOUT;
      if (!block_when_empty) {
        ran_out = true;
        return WAIT_FAILED;
      }
      if (timeout_ms == INFINITE) {
        changed_.wait(lock);
      } else if (changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms)) == std::cv_status::timeout) {
        return WAIT_TIMEOUT;
      }
    }
  }
  BOOL read_input(HANDLE, INPUT_RECORD* records, DWORD count, DWORD* got) override {
    std::lock_guard lock(mutex_);
    *got = 0;
    // One key (press and release) per read, as a user types; other events one by one.
    while (*got < count && !input_.empty()) {
      INPUT_RECORD record = input_.front();
      input_.pop_front();
      records[(*got)++] = record;
      if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) break;
    }
    return TRUE;
  }
  BOOL flush_input(HANDLE) override {
    std::lock_guard lock(mutex_);
    input_.clear();
    return TRUE;
  }
  BOOL set_control_handler(PHANDLER_ROUTINE routine, BOOL add) override {
    handler = add ? routine : nullptr;
    handlers_added += add ? 1 : -1;
    return TRUE;
  }
  HANDLE create_event() override { return event_handle; }
  BOOL set_event(HANDLE) override {
    std::lock_guard lock(mutex_);
    woken_ = true;
    changed_.notify_all();
    return TRUE;
  }
  BOOL reset_event(HANDLE) override {
    std::lock_guard lock(mutex_);
    woken_ = false;
    return TRUE;
  }
  BOOL close(HANDLE) override { return TRUE; }
  DWORD console_process_count() override { return processes; }
  BOOL set_title(const char* text) override {
    title = text;
    return TRUE;
  }
  std::chrono::milliseconds now() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<INPUT_RECORD> input_;
  bool woken_ = false;
};
