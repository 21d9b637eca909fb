#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "tests/support/vt_emulator.hpp"

namespace bench {

// A program running on the slave side of a pseudo-terminal of 80 columns, and the
// terminal that shows its output. The terminal starts full of glyphs the program
// cannot know, as a terminal a shell has used does.
class PtyTerminal {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PtyTerminal(const char* program, int rows = 26);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  bool started() const { return pid_ > 0; }
  void send(std::string_view bytes);
  // Reads output until `done` holds; false on time-out or end of output.
  bool read_until(const std::function<bool(const VtEmulator&)>& done, std::chrono::milliseconds limit);
  // Reads whatever comes within `quiet` of silence.
  void drain(std::chrono::milliseconds quiet);
  // Waits for the program to end; kills it when it does not within `limit`.
  bool wait_exit(std::chrono::milliseconds limit);

  const VtEmulator& screen() const { return screen_; }
  // Every byte the program wrote so far.
  std::size_t bytes_read() const { return screen_.bytes_fed(); }

 private:
  bool read_once(int timeout_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  VtEmulator screen_;
};

// The text of a row of the emulated terminal, non-ASCII glyphs as '?'.
std::string row_text(const VtEmulator& screen, int row);

}  // namespace bench
