// The real terminal host, running arith, on the fake terminal of tests/support: the
// fuzz input decides at start whether the terminal can be opened afresh, which signals come blocked or
// ignored, and at every system call what happens there (keys typed, terminal replies,
// pastes and keypad keys among them, a signal, a resize, a short write, EINTR, EAGAIN,
// output that does not drain, a hang-up) and how much time passes.
// Checked: after a break or termination the host ends within its deadlines and never
// waits without one; no write can block on output nobody reads; no signal the host
// handles is blocked while it waits for a key; every stop and every way out leaves the
// terminal's modes, the output's flags, the signal actions and the descriptors as they
// were; whenever the host waits for a key and believes it knows the picture, a
// terminal model fed the same bytes shows it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "arith/arith_program.hpp"
#include "console/core/session.hpp"
#include "console/hosts/posix/terminal_host.hpp"
#include "tests/support/fake_terminal.hpp"

namespace {

// A broken property is a crash, so libFuzzer keeps the input that showed it.
void found(const std::string& what) {
  std::fprintf(stderr, "property failed: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fake_terminal::FakeTerminal terminal(fake_terminal::FakeChoices(data, size), found);
  {
    std::optional<console::TerminalHost> host;
    try {
      host.emplace(*terminal.size(1), terminal, "", terminal.charset());
    } catch (const std::exception&) {
      terminal.check_restored();
      return 0;
    }
    terminal.watch(&*host);
    console::run_session(*host, arith::run_arith);
    host->finish();
    terminal.check_ended_in_time();
    terminal.watch(nullptr);
  }
  terminal.check_restored();
  return 0;
}
