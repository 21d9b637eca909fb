// Prints the screen an in-process run leaves after a script of keys: the 25 rows
// as UTF-8, then the cursor and how the run stands. The browser test types the same
// script on the page and holds the page's rows to these, cell for cell.
//
// Usage: session_rows <arith|eisentest> <keys>
// Keys: a key script (tests/support/key_script.hpp); {Ctrl-C} is the break key, and a
// console resize means nothing here: the screen must come out the same.
// Last line: "state waiting" when the script ran out while the program waited for a
// key, otherwise "state ended end|break|error".
//
// session_rows --steps SESSION_FILE: one line for each screen the session checks,
// "PROGRAM<tab>ROWS<tab>KEYS" with the keys of every step so far (none for the first).
// session_rows --tokens SESSION_FILE: the keys of each step as the parser reads them,
// and session_rows --names: the key names; they hold the page's reader to this one.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arith/arith_program.hpp"
#include "console/render/cp437.hpp"
#include "console/core/keys.hpp"
#include "console/core/scripted_host.hpp"
#include "console/core/session.hpp"
#include "eisentest/eisen_program.hpp"
#include "tests/support/key_script.hpp"

namespace {

using console::Key;

Key in_process(key_script::Named key) {
  using key_script::Named;
  switch (key) {
    case Named::enter: return {console::key_enter, 0};
    case Named::escape: return {console::key_escape, 0};
    case Named::backspace: return {console::key_backspace, 0};
    case Named::tab: return {9, 0};
    case Named::left: return {0, console::scan::left};
    case Named::right: return {0, console::scan::right};
    case Named::up: return {0, console::scan::up};
    case Named::down: return {0, console::scan::down};
    case Named::f1: return {0, console::scan::f1};
    case Named::alt_x: return {0, 45};
    case Named::ctrl_c: break;
  }
  return {};
}

// Fills the host from the script; the number of events, or none for a bad script.
std::optional<int> load_script(console::ScriptedHost& host, std::string_view keys) {
  std::optional<std::vector<key_script::Token>> tokens = key_script::parse(keys);
  if (!tokens) return std::nullopt;
  int events = 0;
  for (const key_script::Token& token : *tokens) {
    using Kind = key_script::Token::Kind;
    if (token.kind == Kind::resize) continue;
    ++events;
    if (token.kind == Kind::character) {
      host.type(std::string(1, token.character));
    } else if (token.named == key_script::Named::ctrl_c) {
      host.press_break();
    } else {
      Key key = in_process(token.named);
      host.key(key.code, key.scan);
    }
  }
  return events;
}

// The --steps and --tokens forms.
int print_session(std::string_view form, const char* path) {
  std::string error;
  std::optional<key_script::Session> session = key_script::read_session(path, error);
  if (!session) {
    std::fprintf(stderr, "session_rows: %s\n", error.c_str());
    return 2;
  }
  std::string keys;
  std::string out;
  if (form == "--steps") out += session->program + "\t" + std::to_string(session->rows) + "\t\n";
  if (form == "--tokens") {
    out += "plays";
    for (const std::string& tag : session->plays) out += " " + tag;
    out += "\n";
  }
  for (const std::string& step : session->steps) {
    keys += step;
    if (form == "--steps") out += session->program + "\t" + std::to_string(session->rows) + "\t" + keys + "\n";
    if (form == "--tokens") out += "step\n" + key_script::listing(*key_script::parse(step));
  }
  std::fputs(out.c_str(), stdout);
  return 0;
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
  if (argc == 2 && std::string_view(argv[1]) == "--names") {
    for (const key_script::NamedKey& named : key_script::named_keys) {
      std::printf("%.*s\n", static_cast<int>(named.name.size()), named.name.data());
    }
    return 0;
  }
  if (argc == 3 && (std::string_view(argv[1]) == "--steps" || std::string_view(argv[1]) == "--tokens")) {
    return print_session(argv[1], argv[2]);
  }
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
