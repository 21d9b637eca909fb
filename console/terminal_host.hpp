#pragma once
#include <optional>
#include <string>

#include "console/host.hpp"
#include "console/key_decoder.hpp"
#include "console/renderer.hpp"
#include "console/screen.hpp"

namespace console {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// The size of the terminal on standard output; none when it cannot be read.
std::optional<TerminalSize> terminal_size();

// The host on the controlling terminal: standard input in raw mode (with the interrupt
// key still raising SIGINT), frames written to standard output. One per process, since
// signal handlers reach it. The terminal's own modes come back on every way out: the
// destructor, finish(), and a crash signal.
class TerminalHost : public Host {
 public:
  // Standard input and output must be a terminal; the name goes into the notice shown
  // while the terminal is too small.
  explicit TerminalHost(TerminalSize size, std::string program_name = "");
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void present(const Screen& screen) override;
  HostEvent wait_key() override;
  HostEvent poll_interrupt() override;
  void discard_input() override;

  // The way out: the last screen stays, the cursor goes below it and the terminal gets
  // its modes back. Later calls do nothing.
  void finish();

 private:
  void apply_resize();
  void wait_for_input();
  void read_input();
  void input_ended();
  void write_out(const std::string& bytes);

  Renderer renderer_;
  KeyDecoder decoder_;
  Screen last_screen_;
  bool closed_ = false;
  bool output_broken_ = false;
  bool finished_ = false;
};

// Ends the process by `signal` with its default action, as if it had never been caught.
[[noreturn]] void die_by_signal(int signal);

}  // namespace console
