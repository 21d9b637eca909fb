// Prints the screen an in-process run leaves after a script of keys: the 25 rows
// as UTF-8, then the cursor and how the run stands. The browser test types the same
// script on the page and holds the page's rows to these, cell for cell.
//
// Usage: session_rows <arith|eisentest> <keys>
// Keys: each character is one key press; {Enter} {Esc} {Backspace} {Tab} {Left}
// {Right} {Up} {Down} {F1} {Alt-x} name keys, and {Ctrl-C} is the break key.
// Last line: "state waiting" when the script ran out while the program waited for a
// key, otherwise "state ended end|break|error".
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "arith/arith_program.hpp"
#include "console/render/cp437.hpp"
#include "console/core/keys.hpp"
#include "console/core/scripted_host.hpp"
#include "console/core/session.hpp"
#include "eisentest/eisen_program.hpp"

namespace {

using console::Key;

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr NamedKey named_keys[] = {
    {"Enter", {console::key_enter, 0}},
    {"Esc", {console::key_escape, 0}},
    {"Backspace", {console::key_backspace, 0}},
    {"Tab", {9, 0}},
    {"Left", {0, console::scan::left}},
    {"Right", {0, console::scan::right}},
    {"Up", {0, console::scan::up}},
    {"Down", {0, console::scan::down}},
    {"F1", {0, console::scan::f1}},
    {"Alt-x", {0, 45}},
};

// Fills the host from the script; the number of events, or none for a bad script.
std::optional<int> load_script(console::ScriptedHost& host, std::string_view keys) {
  int events = 0;
  while (!keys.empty()) {
    ++events;
    if (keys.front() != '{') {
      host.type(keys.substr(0, 1));
      keys.remove_prefix(1);
      continue;
    }
    std::size_t close = keys.find('}');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view name = keys.substr(1, close - 1);
    keys.remove_prefix(close + 1);
    if (name == "Ctrl-C") {
      host.press_break();
      continue;
    }
    bool known = false;
    for (const NamedKey& named : named_keys) {
      if (named.name == name) {
        host.key(named.key.code, named.key.scan);
        known = true;
      }
    }
    if (!known) return std::nullopt;
  }
  return events;
}

const char* outcome(console::ExitReason reason) {
  switch (reason) {
    case console::ExitReason::break_key:
      return "break";
    case console::ExitReason::error:
      return "error";
    default:
      return "end";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: session_rows <arith|eisentest> <keys>\n");
    return 2;
  }
  std::function<void(console::Console&)> program;
  std::string_view name = argv[1];
  if (name == "arith") program = arith::run_arith;
  if (name == "eisentest") program = eisentest::run_eisentest;
  if (!program) {
    std::fprintf(stderr, "session_rows: no program %s\n", argv[1]);
    return 2;
  }
  console::ScriptedHost host;
  std::optional<int> events = load_script(host, argv[2]);
  if (!events) {
    std::fprintf(stderr, "session_rows: cannot read the keys %s\n", argv[2]);
    return 2;
  }
  console::ProgramExit exit = console::run_session(host, program);
  const console::Screen& screen = host.last_frame();
  std::string out;
  for (int row = 1; row <= console::Screen::rows; ++row) {
    for (int column = 1; column <= console::Screen::columns; ++column) {
      out += console::cp437_to_utf8(screen.cell(row, column).code);
    }
    out += '\n';
  }
  out += "cursor " + std::to_string(screen.cursor_row()) + " " + std::to_string(screen.cursor_column()) + "\n";
  // One wait more than the script has events: it ran out while the program waited.
  bool waiting = host.waits() > *events;
  out += waiting ? std::string("state waiting\n") : std::string("state ended ") + outcome(exit.reason) + "\n";
  if (!waiting && host.keys_left() != 0) out += "keys left " + std::to_string(host.keys_left()) + "\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}
