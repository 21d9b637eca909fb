// Runs a small program through program_main on the real console and reports the
// console's modes and output code page before, during and after the run, so the wine
// runs can see that the set-up took on a real console and that the way out undid it.
// The program waits for one key; the report comes after the way out.
#include <windows.h>

#include <cstdio>

#include "console/core/console.hpp"
#include "console/hosts/program_main.hpp"

namespace {

struct ConsoleState {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  UINT code_page = 0;
  bool operator==(const ConsoleState&) const = default;
};

ConsoleState now() {
  ConsoleState state;
  GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &state.input_mode);
  GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &state.output_mode);
  state.code_page = GetConsoleOutputCP();
  return state;
}

}  // namespace

int main() {
  ConsoleState before = now();
  ConsoleState during;
  int status = console::program_main("console_modes_check", [&](console::Console& console) {
    console.clear_screen();
    during = now();
    console.print_text("press a key");
    console.read_keys(1);
  });
  ConsoleState after = now();
  bool raw = (during.input_mode & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) == 0;
  bool sequences = (during.output_mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  std::printf("during: %s, %s, code page %u\n", raw ? "keys raw" : "keys cooked",
              sequences ? "escape sequences on" : "escape sequences off", during.code_page);
  std::printf("after: %s\n", after == before ? "as before" : "changed");
  return status;
}
