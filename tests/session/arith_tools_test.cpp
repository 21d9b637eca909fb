#include <gtest/gtest.h>

#include "arith_tools_support.hpp"

namespace {

// Every tool returns to the silent key wait and then to a fresh menu; the key
// after a tool is never used, even one that would end the program at the menu.
TEST(ArithTools, EachToolReturnsThroughTheKeyWaitToTheMenu) {
  for (const char* script : {"1" "12\r", "1" "7\r", "2" "12\r30\r", "2" "6\r3\r", "3" "3\r12\r18\r30\r", "3" "1\r",
                             "4" "3\r1\r7\r", "4" "3\r2\r6\r", "4" "0\r0\r0\r"}) {
    console::ScriptedHost host;
    host.type(std::string(script) + "5x");
    SessionRun run = run_scripted(host, arith::run_arith);
    EXPECT_EQ(run.exit.reason, console::ExitReason::end) << script;
    EXPECT_EQ(run.keys_left, 0u) << script;
    EXPECT_EQ(run.at(7, 35).substr(0, 12), " ARITMETICA ") << script;
    EXPECT_EQ(run.at(16, 18).substr(0, 32), "4.  Resolucao da congruencia ax ") << script;
    for (int row : {1, 2, 3, 4, 5, 6, 20, 21, 22, 23, 24, 25}) EXPECT_TRUE(run.blank(row)) << script << " row " << row;
  }
}

}  // namespace

// The place of an error stop tells the steps apart, also where they share a helper.
TEST(ArithErrorPlaces, DifferentStepsReportDifferentPlaces) {
  auto place = [](char menu_key, const std::string& typed) {
    SessionRun run = run_tool(menu_key, typed);
    std::string row = run.screen.row_text(run.screen.cursor_row());
    std::size_t at = row.find("pgm-ctr:");
    EXPECT_NE(at, std::string::npos) << row;
    return at == std::string::npos ? -1 : std::stoi(row.substr(at + 8));
  };
  EXPECT_NE(place('2', "3000000000\r"), place('2', "5\r3000000000\r"));
  EXPECT_NE(place('4', "3000000000\r"), place('4', "3\r3000000000\r"));
  EXPECT_NE(place('3', "3\r4\r0\r6\r"), place('3', "3\r4\r6\r0\r"));
}
