// session_rows through the Windows console host: the keys go in as console key events
// on a fake console, and the rows printed are what the host's bytes leave on a terminal
// emulator after the way out. The cross-build test compares them, cell for cell, with
// the Linux build's session_rows for the same keys.
//
// Usage: console_rows [--rows N] <arith|eisentest> <keys>
// Keys as for session_rows ({Ctrl-C} is the key event Windows gives with processed
// input off), plus {Size:CxR}: the console window takes C columns and R rows.
// After the rows: "cursor" (the program's), "state", and "handback ROW COLUMN VISIBLE",
// where the emulator's cursor was left.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "arith/arith_program.hpp"
#include "console/core/session.hpp"
#include "console/render/cp437.hpp"
#include "console/hosts/windows/windows_host.hpp"
#include "eisentest/eisen_program.hpp"
#include "tests/support/utf8.hpp"
#include "tests/windows/fake_console.hpp"

namespace {

struct NamedKey {
  std::string_view name;
  WORD virtual_key;
  WCHAR character;
  DWORD state;
};

constexpr NamedKey named_keys[] = {
    {"Enter", VK_RETURN, L'\r', 0}, {"Esc", VK_ESCAPE, 0x1B, 0}, {"Backspace", VK_BACK, 8, 0},
    {"Tab", VK_TAB, L'\t', 0},      {"Left", VK_LEFT, 0, 0},      {"Right", VK_RIGHT, 0, 0},
    {"Up", VK_UP, 0, 0},            {"Down", VK_DOWN, 0, 0},      {"F1", VK_F1, 0, 0},
    {"Alt-x", 'X', L'x', LEFT_ALT_PRESSED}, {"Ctrl-C", 'C', 3, LEFT_CTRL_PRESSED},
};

// The number of key events, or none for a bad script.
std::optional<int> load_script(FakeConsole& console, std::string_view keys) {
  int events = 0;
  while (!keys.empty()) {
    if (keys.front() != '{') {
      console.type(keys.substr(0, 1));
      keys.remove_prefix(1);
      ++events;
      continue;
    }
    std::size_t close = keys.find('}');
    if (close == std::string_view::npos) return std::nullopt;
    std::string name(keys.substr(1, close - 1));
    keys.remove_prefix(close + 1);
    int columns = 0;
    int rows = 0;
    if (std::sscanf(name.c_str(), "Size:%dx%d", &columns, &rows) == 2) {
      console.resize(columns, rows);
      continue;
    }
    bool known = false;
    for (const NamedKey& named : named_keys) {
      if (named.name == name) {
        console.key(named.virtual_key, named.character, named.state);
        known = true;
      }
    }
    if (!known) return std::nullopt;
    ++events;
  }
  return events;
}

// Passes everything on, keeping the last screen the program showed.
class Recorder : public console::Host {
 public:
  explicit Recorder(console::Host& inner) : inner_(inner) {}
  void present(const console::Screen& screen) override {
    last = screen;
    inner_.present(screen);
  }
  console::HostEvent wait_key() override { return inner_.wait_key(); }
  console::HostEvent poll_interrupt() override { return inner_.poll_interrupt(); }
  void discard_input() override { inner_.discard_input(); }
  console::Screen last;

 private:
  console::Host& inner_;
};

const char* outcome(console::ExitReason reason) {
  switch (reason) {
    case console::ExitReason::break_key: return "break";
    case console::ExitReason::error: return "error";
    default: return "end";
  }
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // the rows as they are, LF only
  int rows = 25;
  int first = 1;
  if (argc == 5 && std::string_view(argv[1]) == "--rows") {
    rows = std::atoi(argv[2]);
    first = 3;
  }
  if (argc != first + 2) {
    std::fprintf(stderr, "usage: console_rows [--rows N] <arith|eisentest> <keys>\n");
    return 2;
  }
  std::function<void(console::Console&)> program;
  std::string_view name = argv[first];
  if (name == "arith") program = arith::run_arith;
  if (name == "eisentest") program = eisentest::run_eisentest;
  if (!program) return 2;
  FakeConsole fake(rows);
  fake.typed_when_waited = true;  // as session_rows takes its keys
  if (!load_script(fake, argv[first + 1])) {
    std::fprintf(stderr, "console_rows: cannot read the keys %s\n", argv[first + 1]);
    return 2;
  }
  console::ProgramExit exit;
  console::Screen last;
  {
    console::WindowsHost host({80, rows}, fake, std::string(name));
    Recorder recorder(host);
    exit = console::run_session(recorder, program);
    host.finish();
    last = recorder.last;
  }
  std::string out;
  for (int row = 1; row <= console::Screen::rows; ++row) {
    for (int column = 1; column <= console::Screen::columns; ++column) {
      out += row <= rows ? utf8(fake.screen.at(row, column)) : std::string(" ");
    }
    out += '\n';
  }
  out += "cursor " + std::to_string(last.cursor_row()) + " " + std::to_string(last.cursor_column()) + "\n";
  out += fake.ran_out ? std::string("state waiting\n") : std::string("state ended ") + outcome(exit.reason) + "\n";
  out += "handback " + std::to_string(fake.screen.cursor_row()) + " " + std::to_string(fake.screen.cursor_column()) +
         (fake.screen.cursor_visible() ? " visible" : " hidden") + "\n";
  for (const std::string& fault : fake.screen.faults()) out += "fault " + fault + "\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}
