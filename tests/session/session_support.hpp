#pragma once
#include <string>

#include "console/core/program_exit.hpp"
#include "console/core/scripted_host.hpp"
#include "console/core/session.hpp"

// Runs a program in-process on scripted keys and keeps what it left behind.
struct SessionRun {
  console::ProgramExit exit;
  console::Screen screen;
  int waits = 0;
  std::size_t keys_left = 0;

  std::string row(int r) const { return screen.row_text(r); }
  // The text of a row from `column` on, with trailing blanks dropped.
  std::string at(int r, int column) const {
    std::string text = screen.row_text(r).substr(static_cast<std::size_t>(column - 1));
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  bool blank(int r) const { return at(r, 1).empty(); }
};

template <typename Program>
SessionRun run_scripted(console::ScriptedHost& host, Program program) {
  SessionRun run;
  run.exit = console::run_session(host, program);
  run.screen = host.last_frame();
  run.waits = host.waits();
  run.keys_left = host.keys_left();
  return run;
}
