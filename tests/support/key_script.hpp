#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Key scripts: each character is one key press, {Name} a named key, {Size:CxR} a
// console window that takes C columns and R rows (only the Windows console has one).
namespace key_script {

enum class Named { enter, escape, backspace, tab, left, right, up, down, f1, alt_x, ctrl_c };

struct NamedKey {
  std::string_view name;
  Named key;
  std::string_view terminal_bytes;  // what a terminal sends for it
};

// The one table of key names; tests/web/session.mjs holds the page's copy to it.
inline constexpr NamedKey named_keys[] = {
    {"Enter", Named::enter, "\r"},      {"Esc", Named::escape, "\x1b"},       {"Backspace", Named::backspace, "\x7f"},
    {"Tab", Named::tab, "\t"},          {"Left", Named::left, "\x1b[D"},      {"Right", Named::right, "\x1b[C"},
    {"Up", Named::up, "\x1b[A"},        {"Down", Named::down, "\x1b[B"},      {"F1", Named::f1, "\x1bOP"},
    {"Alt-x", Named::alt_x, "\x1bx"},   {"Ctrl-C", Named::ctrl_c, "\x03"},
};

struct Token {
  enum class Kind { character, named, resize } kind = Kind::character;
  char character = 0;  // {Space} is the character ' ', which a line cannot end with
  Named named = Named::enter;
  int columns = 0;
  int rows = 0;
};

// None for an unknown name or an unclosed brace.
std::optional<std::vector<Token>> parse(std::string_view script);

// The bytes a terminal sends for the keys; a resize sends none.
std::string terminal_bytes(const std::vector<Token>& tokens);

// One token a line ("char 0x31", "key Enter", "size 60x20"): how the parsers are
// held to one another.
std::string listing(const std::vector<Token>& tokens);

// A session file: "# title" and other comment lines, "program: NAME", an optional
// "rows: N" (the Windows console's; 25 by default), "plays: TAG..." (the players that
// type it besides the native tests: tests/sessions/plays.py names them), then one step
// a line. The screen
// is checked before the first step and after each.
struct Session {
  std::string title;
  std::string program;
  int rows = 25;
  std::vector<std::string> plays;
  std::vector<std::string> steps;
};

// None, with the reason in `error`, for an unreadable file or a bad line.
std::optional<Session> read_session(const std::string& path, std::string& error);

}  // namespace key_script
