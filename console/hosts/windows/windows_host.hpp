#pragma once
#include <windows.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/core/host.hpp"
#include "console/core/keys.hpp"
#include "console/core/screen.hpp"
#include "console/hosts/exit_steps.hpp"
#include "console/render/renderer.hpp"
#include "console/hosts/windows/windows_io.hpp"

namespace console {

// Thrown when the console does not take escape sequences (before Windows 10).
struct NoVirtualTerminal {};

// The host on the Windows console: frames go out as the renderer's escape sequences
// with virtual terminal processing on, keys come in as console key events (which give
// Esc at once and tell Alt and the keys without a character apart, with no timeout to
// guess at). Processed input is off, so Ctrl-C is a key: the break key. Ctrl-Break and
// a Ctrl-C sent as a console event break too; closing the console, logging off or
// shutting down end the run with the console restored. One per process, since the
// console's control handler reaches it.
//
// Every set-up step pushes its undo and every way out (finish(), the destructor) runs
// them backwards: the last frame, the input and output modes, the output code page, the
// control handler. restore_console_after_crash() puts the modes and the code page back
// from a crash handler.
//
// A console made for the program alone (started from Explorer) closes the moment the
// program exits; so there the way out keeps the last screen with a line below it (or,
// with no row to spare, in the window's title) until a key is pressed.
class WindowsHost : public Host {
 public:
  // How long a console close waits for the way out before the system ends the process.
  static constexpr DWORD close_grace_ms = 4000;
  static constexpr const char* close_prompt = "Pressione uma tecla para fechar a janela";

  explicit WindowsHost(ConsoleSize size, WindowsIo& io = system_windows_io(), std::string program_name = "");
  ~WindowsHost() override;
  WindowsHost(const WindowsHost&) = delete;
  WindowsHost& operator=(const WindowsHost&) = delete;

  void present(const Screen& screen) override;
  HostEvent wait_key() override;
  HostEvent poll_interrupt() override;
  void discard_input() override;

  // The way out: the last screen stays, the cursor goes below it and the console gets
  // its modes and code page back; lets a waiting console close go on. Later calls do nothing.
  void finish();

 private:
  void set_up();
  void read_events();
  void take_waiting_events();
  void apply_resize();
  void write_out(std::string_view bytes);
  void keep_window_open();

  WindowsIo& io_;
  Renderer renderer_;
  Screen last_screen_;
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
  HANDLE wake_ = nullptr;
  std::deque<Key> keys_;
  std::chrono::milliseconds last_look_{};
  bool resize_pending_ = false;
  bool repaint_pending_ = false;
  bool closed_ = false;
  bool output_broken_ = false;
  bool leaving_ = false;
  bool finished_ = false;
  bool alone_on_console_ = false;  // the console was made for this program (Explorer's start)
  ExitSteps exit_steps_;
};

// The console's modes and code page as they were before the host, for a crash handler;
// does nothing when no host has changed them.
void restore_console_after_crash() noexcept;

// The exit status of a run ended by closing the console (Windows' own for that).
inline constexpr int console_closed_status = static_cast<int>(STATUS_CONTROL_C_EXIT);

}  // namespace console
