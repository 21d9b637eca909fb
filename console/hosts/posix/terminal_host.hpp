#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "console/hosts/exit_steps.hpp"
#include "console/core/host.hpp"
#include "console/render/key_decoder.hpp"
#include "console/render/renderer.hpp"
#include "console/core/screen.hpp"
#include "console/hosts/posix/terminal_io.hpp"
#include "console/hosts/posix/terminal_signals.hpp"

namespace console {

// The size of the terminal on standard output; none when it cannot be read.
std::optional<TerminalSize> terminal_size(TerminalIo& io = system_terminal_io());

// The host on the controlling terminal: standard input in raw mode (with the interrupt
// key still raising SIGINT), frames written to the terminal of standard output. One per
// process, since signal handlers reach it.
//
// Every set-up step pushes its undo, and every way out (finish(), the destructor) runs
// them backwards: the last frame, the scroll region and the cursor, the modes, the
// signal handlers, the descriptors. A crash signal restores the modes, the character
// set and the scroll region itself. No wait for output outlasts a pending break,
// termination or suspend, and the way out gives its output exit_deadline at most: when
// the terminal cannot be opened afresh, standard output's own description is made
// non-blocking meanwhile. A restore that fails is reported in one line on standard
// error once the rest is done.
class TerminalHost : public Host {
 public:
  static constexpr std::chrono::milliseconds exit_deadline{500};
  // The part of it kept for the hand-back after the last frame.
  static constexpr std::chrono::milliseconds hand_back_share{100};

  // Standard input and output must be a terminal; the name goes into the notice shown
  // while the terminal is too small.
  explicit TerminalHost(TerminalSize size, TerminalIo& io = system_terminal_io(), std::string program_name = "",
                        TerminalCharset charset = {});
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void present(const Screen& screen) override;
  HostEvent wait_key() override;
  HostEvent poll_interrupt() override;
  void discard_input() override;

  // The way out: the last screen stays, the cursor goes below it and the terminal gets
  // its modes back; the flag signals stay blocked, so one that comes now is dropped.
  // Later calls do nothing.
  void finish();

  // What the renderer believes the terminal shows; none while that is unknown (before
  // the first frame, after a frame was cut short, once a resize or a resume came).
  const TerminalPicture* believed_picture() const;

 private:
  enum class Written { all, cut, timed_out, broken };
  enum class Cut { never, on_ending, on_ending_or_suspend };  // what stops a write short

  void set_up();
  void make_output_nonblocking();
  void set_modes(const termios& modes, bool raw);
  void report_failure(const std::string& what) const;
  void take_pending_signals();
  void suspend();
  void resume();
  void apply_resize();
  void wait_for_input();
  void read_input();
  void input_ended();
  void drop_waiting_input();
  void drain_wake_pipe();
  void write_last_frame();
  Written hand_back(Cut cut);
  Written write_out(std::string_view bytes, Cut cut, std::optional<std::chrono::milliseconds> deadline);

  TerminalIo& io_;
  std::string program_name_;
  Renderer renderer_;
  KeyDecoder decoder_;
  Screen last_screen_;
  termios saved_modes_{};
  termios raw_modes_{};
  int wake_read_fd_ = -1;
  int wake_write_fd_ = -1;
  int output_fd_ = -1;
  std::optional<int> shared_output_flags_;  // standard output's flags, while we hold O_NONBLOCK on it
  bool finished_ = false;
  bool closed_ = false;
  bool output_broken_ = false;
  bool repaint_pending_ = false;
  bool leaving_ = false;  // a break or termination was reported: the run is ending
  // Must stay the last member: when set-up throws, its destructor runs the undo steps,
  // which use the members above, so it must be destroyed before them.
  ExitSteps exit_steps_;
};

}  // namespace console
