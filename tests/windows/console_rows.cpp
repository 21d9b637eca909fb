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
#include <vector>

#include "arith/arith_program.hpp"
#include "console/core/session.hpp"
#include "console/render/cp437.hpp"
#include "console/hosts/windows/windows_host.hpp"
#include "eisentest/eisen_program.hpp"
#include "tests/support/key_script.hpp"
#include "tests/support/utf8.hpp"
#include "tests/windows/fake_console.hpp"

namespace {

struct ConsoleKey {
  WORD virtual_key;
  WCHAR character;
  DWORD state;
};

ConsoleKey console_key(key_script::Named key) {
  using key_script::Named;
  switch (key) {
    case Named::enter: return {VK_RETURN, L'\r', 0};
    case Named::escape: return {VK_ESCAPE, 0x1B, 0};
    case Named::backspace: return {VK_BACK, 8, 0};
    case Named::tab: return {VK_TAB, L'\t', 0};
    case Named::left: return {VK_LEFT, 0, 0};
    case Named::right: return {VK_RIGHT, 0, 0};
    case Named::up: return {VK_UP, 0, 0};
    case Named::down: return {VK_DOWN, 0, 0};
    case Named::f1: return {VK_F1, 0, 0};
    case Named::alt_x: return {'X', L'x', LEFT_ALT_PRESSED};
    case Named::ctrl_c: return {'C', 3, LEFT_CTRL_PRESSED};
  }
  return {};
}

// The number of key events, or none for a bad script.
std::optional<int> load_script(FakeConsole& console, std::string_view keys) {
  std::optional<std::vector<key_script::Token>> tokens = key_script::parse(keys);
  if (!tokens) return std::nullopt;
  int events = 0;
  for (const key_script::Token& token : *tokens) {
    using Kind = key_script::Token::Kind;
    if (token.kind == Kind::resize) {
      console.resize(token.columns, token.rows);
      continue;
    }
    if (token.kind == Kind::character) {
      console.type(std::string(1, token.character));
    } else {
      ConsoleKey key = console_key(token.named);
      console.key(key.virtual_key, key.character, key.state);
    }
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
