#include "console/hosts/windows/windows_host.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "console/render/terminal_sequences.hpp"
#include "console/hosts/windows/windows_keys.hpp"

namespace console {
namespace {

using Millis = std::chrono::milliseconds;

// A long computation looks at the console for Ctrl-C this often at its break checks.
constexpr Millis break_look_interval{10};
constexpr std::uint8_t ctrl_c = 3;
// The classic console reports a resize of its buffer but not of its window, so a wait
// for a key looks at the window's size this often.
constexpr DWORD size_look_interval_ms = 250;
constexpr UINT utf8_code_page = 65001;
constexpr DWORD output_mode_bits = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT |
                                   ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
// Kept from the user's input mode: the mouse selection and insert settings are theirs.
constexpr DWORD kept_input_bits = ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE;

// Shared with the control handler, which runs on a thread of its own.
std::atomic<WindowsIo*> handler_io{nullptr};
std::atomic<HANDLE> handler_wake{nullptr};
std::atomic<bool> break_requested{false};
std::atomic<int> termination_event{-1};
std::atomic<bool> host_finished{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// What a crash handler puts back.
struct SavedConsole {
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  UINT code_page = 0;
};
SavedConsole saved;
std::atomic<bool> input_mode_changed{false};
std::atomic<bool> output_mode_changed{false};
std::atomic<bool> code_page_changed{false};

BOOL WINAPI on_control_event(DWORD type) {
  WindowsIo* io = handler_io.load();
  if (io == nullptr) return FALSE;
  if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT) {
    break_requested = true;
    io->set_event(handler_wake.load());
    return TRUE;
  }
  // Close, logoff, shutdown: the system ends the process once this returns, so the way
  // out gets its time first.
  int none = -1;
  termination_event.compare_exchange_strong(none, static_cast<int>(type));
  io->set_event(handler_wake.load());
  Millis start = io->now();
  while (!host_finished.load() && io->now() - start < Millis(WindowsHost::close_grace_ms)) Sleep(5);
  if (!host_finished.load()) restore_console_after_crash();
  return TRUE;
}

bool ending() { return termination_event.load() != -1 || break_requested.load(); }

}  // namespace

void restore_console_after_crash() noexcept {
  WindowsIo* io = handler_io.load();
  if (io == nullptr) return;
  if (output_mode_changed.exchange(false)) {
    DWORD written = 0;
    io->write(saved.output, sequence::crash_reset.data(), static_cast<DWORD>(sequence::crash_reset.size()), &written);
    io->set_mode(saved.output, saved.output_mode);
  }
  if (input_mode_changed.exchange(false)) io->set_mode(saved.input, saved.input_mode);
  if (code_page_changed.exchange(false)) io->set_output_code_page(saved.code_page);
}

WindowsHost::WindowsHost(ConsoleSize size, WindowsIo& io, std::string program_name)
    : io_(io), renderer_(size.rows, size.columns, std::move(program_name)) {
  set_up();
}

WindowsHost::~WindowsHost() { finish(); }

// Each step pushes its undo as soon as it may have taken effect.
void WindowsHost::set_up() {
  if (handler_io.load() != nullptr) throw std::logic_error("one console host per process");
  input_ = io_.std_handle(STD_INPUT_HANDLE);
  output_ = io_.std_handle(STD_OUTPUT_HANDLE);
  SavedConsole before{input_, output_};
  if (!io_.get_mode(input_, &before.input_mode) || !io_.get_mode(output_, &before.output_mode)) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "GetConsoleMode");
  }
  before.code_page = io_.output_code_page();
  saved = before;
  // Asked as the program starts: a Ctrl-C event reaches every process on the console,
  // and a shell it ends would leave the program alone by its end.
  alone_on_console_ = alone_on_console(io_);
  break_requested = false;
  termination_event = -1;
  host_finished = false;

  wake_ = io_.create_event();
  if (wake_ == nullptr) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateEvent");
  handler_wake = wake_;
  handler_io = &io_;
  exit_steps_.push([this] {
    handler_io = nullptr;
    handler_wake = nullptr;
    io_.close(wake_);
  });
  if (!io_.set_control_handler(on_control_event, TRUE)) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "SetConsoleCtrlHandler");
  }
  exit_steps_.push([this] { io_.set_control_handler(on_control_event, FALSE); });

  exit_steps_.push([this] {
    if (code_page_changed.exchange(false) && !io_.set_output_code_page(saved.code_page)) {
      throw std::runtime_error("the console kept the UTF-8 code page");
    }
  });
  code_page_changed = true;
  if (!io_.set_output_code_page(utf8_code_page)) throw std::runtime_error("the console refused UTF-8 output");

  exit_steps_.push([this] {
    if (output_mode_changed.exchange(false) && !io_.set_mode(output_, saved.output_mode)) {
      throw std::runtime_error("the console kept its output mode");
    }
  });
  output_mode_changed = true;
  if (!io_.set_mode(output_, output_mode_bits)) throw NoVirtualTerminal{};

  exit_steps_.push([this] {
    if (input_mode_changed.exchange(false) && !io_.set_mode(input_, saved.input_mode)) {
      throw std::runtime_error("the console kept its input mode");
    }
  });
  input_mode_changed = true;
  DWORD input_mode = ENABLE_WINDOW_INPUT | (saved.input_mode & kept_input_bits);
  if (!io_.set_mode(input_, input_mode)) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "SetConsoleMode");
  }
  // Runs after the last frame, while the keys are still the host's.
  exit_steps_.push([this] { keep_window_open(); });
  // The first frame sets the scroll region; the last one resets it.
  exit_steps_.push([this] { write_out(renderer_.finish(last_screen_)); });
}

void WindowsHost::keep_window_open() {
  if (!alone_on_console_ || termination_event.load() != -1 || closed_) return;
  // The line goes on the row the last frame left the cursor on, unless that frame had to
  // scroll to give it one.
  if (renderer_.hand_back_row(last_screen_) != 0 && !output_broken_) {
    write_out(close_prompt);
  } else {
    io_.set_title(close_prompt);
  }
  // A key typed before the line was there does not close the window.
  io_.flush_input(input_);
  break_requested = false;
  wait_for_key_press(io_, input_, wake_, [this] {
    io_.reset_event(wake_);
    return ending();  // Ctrl-Break, or the window closed
  });
}

void WindowsHost::finish() {
  if (finished_) return;
  finished_ = true;
  // Said once the screen is handed back, as the POSIX host does.
  if (std::optional<std::string> failure = exit_steps_.run()) {
    std::fprintf(stderr, "could not restore the console: %s\n", failure->c_str());
  }
  host_finished = true;
}

void WindowsHost::present(const Screen& screen) {
  last_screen_ = screen;
  if (finished_) return;
  if (resize_pending_) apply_resize();
  if (output_broken_ || leaving_ || ending()) return;  // the way out draws the last frame
  write_out(renderer_.frame(screen));
  repaint_pending_ = false;
}

// A console write does not block or stop short on its own; a failed one leaves the
// screen unknown, so the next frame repaints all.
void WindowsHost::write_out(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size() && !output_broken_) {
    DWORD written = 0;
    auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    if (!io_.write(output_, bytes.data() + done, size, &written) || written == 0) {
      output_broken_ = true;
      renderer_.invalidate();
    }
    done += written;
  }
}

void WindowsHost::apply_resize() {
  resize_pending_ = false;
  if (std::optional<ConsoleSize> size = io_.window_size(output_)) {
    renderer_.resize(size->rows, size->columns);
  } else {
    renderer_.invalidate();
  }
  repaint_pending_ = true;
}

HostEvent WindowsHost::wait_key() {
  for (;;) {
    HostEvent interrupt = poll_interrupt();
    if (interrupt.kind != HostEvent::Kind::none) return interrupt;
    if ((repaint_pending_ || resize_pending_) && !leaving_ && !finished_) {
      present(last_screen_);
      continue;
    }
    if (!keys_.empty()) {
      Key key = keys_.front();
      keys_.pop_front();
      return HostEvent{HostEvent::Kind::key, key};
    }
    if (closed_ || finished_) return HostEvent{HostEvent::Kind::closed};
    DWORD woke = io_.wait(input_, wake_, size_look_interval_ms);
    if (woke == WAIT_OBJECT_0) {
      read_events();
    } else if (woke == WAIT_OBJECT_0 + 1) {
      io_.reset_event(wake_);
    } else if (woke == WAIT_TIMEOUT) {
      std::optional<ConsoleSize> now = io_.window_size(output_);
      if (now && (now->columns != renderer_.terminal_columns() || now->rows != renderer_.terminal_rows())) {
        resize_pending_ = true;
      }
    } else {
      closed_ = true;
    }
  }
}

// Everything the console holds now, in order; a Ctrl-C drops what came before it, as
// the break does with every key still waiting.
void WindowsHost::read_events() {
  std::array<INPUT_RECORD, 64> records{};
  DWORD got = 0;
  if (!io_.read_input(input_, records.data(), static_cast<DWORD>(records.size()), &got)) {
    closed_ = true;
    return;
  }
  for (DWORD i = 0; i < got; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      resize_pending_ = true;
      continue;
    }
    if (record.EventType != KEY_EVENT) continue;  // focus, menu and mouse events
    std::optional<Key> key = key_from_event(record.Event.KeyEvent);
    if (!key) continue;
    if (key->code == ctrl_c && key->scan == 0) {
      break_requested = true;
      keys_.clear();
      return;
    }
    for (WORD n = std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1); n > 0; --n) keys_.push_back(*key);
  }
}

void WindowsHost::take_waiting_events() {
  Millis now = io_.now();
  if (now - last_look_ < break_look_interval) return;
  last_look_ = now;
  while (!closed_ && !break_requested.load() && io_.wait(input_, wake_, 0) == WAIT_OBJECT_0) read_events();
}

HostEvent WindowsHost::poll_interrupt() {
  if (!finished_) take_waiting_events();
  if (int event = termination_event.load(); event != -1) {
    leaving_ = true;
    return HostEvent{HostEvent::Kind::terminate, {}, event};
  }
  if (break_requested.exchange(false)) {
    leaving_ = true;
    return HostEvent{HostEvent::Kind::break_key};
  }
  return HostEvent{HostEvent::Kind::none};
}

void WindowsHost::discard_input() {
  io_.flush_input(input_);
  keys_.clear();
}

}  // namespace console
