#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/vt_emulator.hpp"

// The terminal side of a pseudo-terminal of `rows` x 80: a program started on the
// slave side with TERM=xterm-256color, or none, for a caller that writes to the slave
// itself. What the program writes goes through a terminal model that starts full of
// glyphs the program cannot know, as a terminal a shell has used does. The destructor
// ends the program and whatever it started on the terminal.
class PtyTerminal {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Read { got, silent, ended };  // ended: every holder of the slave side is gone
  struct NoProgram {
    int rows = 25;
  };

  explicit PtyTerminal(const std::vector<std::string>& argv, int rows = 25);
  explicit PtyTerminal(const char* program, int rows = 26) : PtyTerminal(std::vector<std::string>{program}, rows) {}
  explicit PtyTerminal(NoProgram pair);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  bool started() const { return master_ >= 0; }
  int slave() const { return slave_; }  // without a program only

  void send(std::string_view bytes);
  // Waits up to `timeout` for output and shows what came.
  Read read_once(std::chrono::milliseconds timeout);
  // Reads until `done` holds; false on time-out or end of output.
  bool read_until(const std::function<bool(const VtEmulator&)>& done, std::chrono::milliseconds limit);
  // Reads whatever comes within `quiet` of silence.
  void drain(std::chrono::milliseconds quiet);
  // Reads, without showing them, until the bytes end with `ending`: how many came, the
  // ending included; none on time-out or end of output.
  std::optional<std::size_t> count_through(std::string_view ending, std::chrono::milliseconds limit);
  // Waits for the program to end, reading meanwhile so that its writes never block,
  // then reads its output to the end. Its status (128 + n for signal n); none when it
  // had to be killed at `limit`.
  std::optional<int> wait_exit(std::chrono::milliseconds limit);
  // Whether the program is on a processor or waiting for one.
  bool running() const;

  const VtEmulator& screen() const { return screen_; }
  // Every byte the program wrote so far.
  std::size_t bytes_read() const { return screen_.bytes_fed(); }

 private:
  Read read_chunk(std::chrono::milliseconds timeout, std::string& into);

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;  // until reaped
  pid_t session_ = -1;  // the program led it
  VtEmulator screen_;
};

// The text of a row of the terminal, non-ASCII glyphs as '?'.
std::string row_text(const VtEmulator& screen, int row);
