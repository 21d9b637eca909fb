#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "arith/arith_program.hpp"
#include "session_support.hpp"

// Presses the menu key, then types the script. When the script ends at a key wait
// the run ends there, so a script that stops right after a tool's inputs leaves
// that tool's result on the screen.
inline SessionRun run_tool(char menu_key, const std::string& typed) {
  console::ScriptedHost host;
  host.type(std::string(1, menu_key) + typed);
  return run_scripted(host, arith::run_arith);
}

// The run ended in an error stop with this code, its message on this row, and a
// positive place number.
inline ::testing::AssertionResult stopped_with_error(const SessionRun& run, int row, int code) {
  if (run.exit.reason != console::ExitReason::error) return ::testing::AssertionFailure() << "no error stop";
  std::string text = run.at(row, 1);
  std::smatch match;
  std::regex message("Error " + std::to_string(code) + "  at pgm-ctr: ([0-9]+)");
  if (!std::regex_match(text, match, message)) return ::testing::AssertionFailure() << "row " << row << ": '" << text << "'";
  if (std::stol(match[1]) <= 0) return ::testing::AssertionFailure() << "place " << match[1];
  return ::testing::AssertionSuccess();
}

inline std::string congruence_sign() { return std::string(1, '\xF0'); }
inline std::string rule_of(int length) { return std::string(static_cast<std::size_t>(length), '\xC4'); }

// Every row but the listed ones is blank.
inline void expect_blank_except(const SessionRun& run, std::initializer_list<int> kept, const std::string& label = "") {
  for (int row = 1; row <= console::Screen::rows; ++row) {
    if (std::find(kept.begin(), kept.end(), row) != kept.end()) continue;
    EXPECT_TRUE(run.blank(row)) << label << " row " << row << ": '" << run.at(row, 1) << "'";
  }
}
