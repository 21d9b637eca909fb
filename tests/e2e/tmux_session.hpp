#pragma once
#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "patience.hpp"

namespace e2e {

using namespace std::chrono_literals;

// Where the built programs are.
std::string binary(const std::string& name);

struct CommandResult {
  int status = -1;  // the exit status, or -1 when killed by a signal
  std::string out;
};

// Runs a command without a shell or a terminal: standard input from /dev/null, standard
// output returned, standard error appended to the file `error_log`.
CommandResult run_command(const std::vector<std::string>& arguments, const std::string& error_log);

struct PaneOptions {
  int columns = 80;
  int rows = 26;
  std::string input_redirect;   // for the program's standard input, e.g. "</dev/null"; empty: the pane
  std::string output_redirect;  // likewise for standard output
  bool ignore_hangup = false;   // the program starts with SIGHUP ignored, as under nohup
  // The command the program runs under, e.g. {"wine"}; the program is its last argument.
  std::vector<std::string> launcher;
};

struct Cursor {
  int row = 0;  // 1-based
  int column = 0;
  bool visible = false;
};

// One program in a detached tmux pane on a server of its own, started through a small
// shell wrapper that records `stty -g` before and after, the exit status as the shell
// sees it ($?), and then prints "PROMPT$ " where a shell prompt would start. Once the
// program has ended, every look at the pane first waits until tmux has taken every
// byte the program and the wrapper wrote. The destructor ends every process
// of the pane, the server and the temp dir, whatever the test's outcome; a server whose
// test died first ends itself within a second.
class TmuxSession {
 public:
  explicit TmuxSession(const std::string& program, PaneOptions options = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  static constexpr std::string_view prompt = "PROMPT$ ";

  void type(std::string_view literal);                      // text, sent as it is
  void press(std::initializer_list<std::string_view> keys);  // tmux key names: Enter, Escape, Left, C-c, BSpace
  void resize(int columns, int rows);
  void reset_terminal();  // the pane forgets what it shows, as a terminal reset does
  void kill_pane();       // the terminal goes away under the program

  // Polls the pane until it shows `text` (rows joined across wraps); false on timeout.
  bool wait_for(std::string_view text, std::chrono::milliseconds timeout = patience);
  // The pane's text with wrapped rows joined.
  std::string text();
  // Every row of the pane as UTF-8, trailing blanks dropped.
  std::vector<std::string> rows();
  Cursor cursor();

  // The program's process id, once the wrapper has started it.
  std::optional<int> program_pid(std::chrono::milliseconds timeout = patience);
  // The exit status the shell saw (128 + n for signal n); none on timeout.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = patience);
  std::string stty_before();
  std::string stty_after();

 private:
  std::string tmux(std::vector<std::string> arguments);
  std::string read_file(const std::string& name) const;
  std::optional<std::string> wait_file(const std::string& name, std::chrono::milliseconds timeout) const;
  void write_wrapper(const std::string& program, const PaneOptions& options) const;
  void read_to_end();

  std::string socket_;
  std::string dir_;
  int server_ = -1;
  int pane_ = -1;  // the pane's process, which leads a session
  bool pane_killed_ = false;
  bool at_end_ = false;
};

}  // namespace e2e
