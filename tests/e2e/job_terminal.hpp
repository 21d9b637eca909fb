#pragma once
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include "patience.hpp"

namespace e2e {

struct JobOptions {
  int rows = 25;
  bool background = false;  // started with `&`; go() brings it to the foreground
  std::string limits;       // shell commands run just before the program, e.g. "ulimit -s 48"
  std::string launcher;     // a command that runs the program, e.g. "setsid -w"
  // Both go inside single quotes, so neither may hold one.
  // An interactive shell puts its own modes back after a job stops, as a user's shell
  // does; it also reports each stop on the terminal.
  bool interactive_shell = false;
};

// One program as a job of a job-control shell (bash with `set -m`) on a pseudo-terminal
// driven from the test: the test is the terminal, so it can stop reading, resize,
// hang up, and see every byte. The shell records `stty -g` before the program, while
// it is stopped and after it, and its exit status as a shell reports it (128 + n for
// signal n). While the job is stopped the shell waits for go() and then runs `fg`.
class JobTerminal {
 public:
  explicit JobTerminal(const std::string& program, JobOptions options = {});
  ~JobTerminal();
  JobTerminal(const JobTerminal&) = delete;
  JobTerminal& operator=(const JobTerminal&) = delete;

  std::optional<int> program_pid(std::chrono::milliseconds timeout = patience);

  void type(std::string_view bytes);  // waits while the terminal's input is full
  // Types without waiting; how many bytes went in before the input was full.
  std::size_t type_what_fits(std::string_view bytes);
  void stop_reading();
  void resume_reading();
  // From here on reads at most `bytes` at a time, then waits `every`; 0 bytes: as fast as it can.
  void read_slowly(std::size_t bytes, std::chrono::milliseconds every);
  void resize(int rows);
  void hang_up();  // the terminal goes away

  // What the terminal shows: every byte so far through a terminal model of 80 columns.
  // Once the program has ended, every byte: these read the terminal to its end first.
  std::vector<std::string> rows();
  int cursor_row();
  bool cursor_visible();
  bool wait_for(std::string_view text, std::chrono::milliseconds timeout = patience);
  // From here on the terminal's content counts as unknown (another program wrote over it).
  void forget_screen();
  std::size_t bytes_seen();
  std::string output();  // every byte the terminal got
  bool sent_escape();

  bool wait_stopped(std::chrono::milliseconds timeout = patience);
  void go();
  // The exit status; the terminal is read to its end before it returns.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = patience);
  std::string stty_before();
  std::string stty_stopped();
  std::string stty_after();
  std::string stty_now();  // read from outside, as another shell on the terminal would

  // The program's state letter from /proc (R, S, T, Z) and its CPU time in clock ticks.
  char state(int pid);
  long cpu_ticks(int pid);

 private:
  void read_output();
  // Once the shell has recorded the program's end: waits for the shell to end and the
  // reader to meet the end of the output, that is every holder of the slave side gone.
  void read_to_end();
  std::optional<std::string> wait_file(const std::string& name, std::chrono::milliseconds timeout) const;
  std::string read_file(const std::string& name) const;

  std::string dir_;
  std::string slave_name_;
  int master_ = -1;
  int max_rows_;
  pid_t shell_ = -1;
  std::mutex mutex_;
  std::string output_;
  std::vector<std::size_t> forget_at_;
  std::atomic<bool> reading_{true};
  std::atomic<std::size_t> slow_bytes_{0};
  std::atomic<int> slow_every_ms_{0};
  std::atomic<bool> done_{false};
  std::atomic<bool> shell_ended_{false};
  std::atomic<bool> at_end_{false};
  bool looked_for_end_ = false;
  std::thread reader_;
};

}  // namespace e2e
