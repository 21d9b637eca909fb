#pragma once
#include <termios.h>

#include <atomic>
#include <csignal>
#include <chrono>

#include "console/hosts/posix/terminal_io.hpp"

// The terminal host's signal and crash handlers and the state they share with it.
namespace console {

// Flags are ints: gcc 12 gives riscv64 no lock-free atomic bool.
using SignalFlag = std::atomic<int>;

// What the flag handlers leave for the host: they set these and wake its wait, nothing more.
struct SignalFlags {
  SignalFlag break_requested{false};
  std::atomic<int> termination_signal{0};  // the first signal that asked the program to go
  SignalFlag resize_pending{false};
  SignalFlag suspend_requested{false};
  SignalFlag continued{false};
};
extern SignalFlags signal_flags;

// Where the handlers reach the terminal, and the modes a crash puts back; given before
// any handler goes in.
void attach_signal_handlers(TerminalIo& io, int wake_write_fd, int output_fd, const termios& modes_before);
void detach_signal_handlers();
// Whether the raw modes are set, so that a crash must put modes_before back.
void note_raw_modes(bool set);
// Status flags of a shared output description that a crash must put back; fd -1 for none.
void note_output_flags(int fd, int flags);

// The flag signals: INT is the break key, WINCH a resize, TSTP a suspend from outside
// (Ctrl-Z is a key here), CONT a resume; every other signal whose default action ends
// the process asks the program to go, so that the terminal is restored first. Each
// throws std::system_error when a call fails.
void install_flag_handlers(TerminalIo& io);
// A flag signal that comes after the modes are back is dropped with the process, so a
// late Ctrl-C cannot end it by the default action: they stay blocked.
void uninstall_flag_handlers(TerminalIo& io);
// An inherited signal mask must not hold back the break, resizes or the way out.
void unblock_handled_signals(TerminalIo& io);

// What a crash signal puts back before it dies as it would have: the modes, the
// character set, the scroll region, the cursor and the output flags. The reset waits
// crash_reset_wait at most for a terminal that is not being read: the write deadline
// of every other way out.
inline constexpr std::chrono::milliseconds crash_reset_wait{500};
void restore_after_crash(TerminalIo& io) noexcept;

// The crash signals restore the terminal as above, then die as they would have.
void install_crash_handlers(TerminalIo& io);
void uninstall_crash_handlers(TerminalIo& io);
// The crash handler must run even when the stack itself has overflowed.
void ensure_alternate_stack();

// The break key ends the run as the interrupt key ends any program: the terminal given
// back, then SIGINT's default action, so that the shell or script that ran it stops too.
inline constexpr int break_key_signal = SIGINT;

// Ends the process by `signal` with its default action, as if it had never been caught.
[[noreturn]] void die_by_signal(int signal);

}  // namespace console
