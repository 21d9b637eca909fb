#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A program started on the slave side of a new pseudo-terminal of `rows` x 80, as the
// session leader with the slave as its controlling terminal and standard streams.
struct PtyLaunch {
  std::vector<std::string> argv;  // argv[0] without a slash is looked up on PATH
  // Set in a copy of this process's environment (TERM, for one).
  std::vector<std::pair<std::string, std::string>> environment;
  std::string directory;  // where the program starts; empty: here
  int rows = 25;
};

struct PtyChild {
  int master = -1;  // close-on-exec, so that later children do not hold it
  pid_t pid = -1;
  std::string slave_name;
};

// None when no pseudo-terminal could be had or fork failed. Everything the child needs
// is made before fork: a child of a threaded process may only make async-signal-safe
// calls until execve. A program that cannot be started exits with status 127.
std::optional<PtyChild> start_on_pty(const PtyLaunch& launch);

// The fields of /proc/PID/stat after the command: the state letter (R, S, T, Z...)
// first. None once the process is gone.
std::optional<std::string> process_stat(pid_t pid);

// Kills (SIGKILL) every process of the session `leader` leads, whatever it started that
// stayed in the session, until none is left; then reaps the leader when it is a child of
// this process. For a test's way out, whatever state the session is in.
void end_session(pid_t leader);
