#include "console/hosts/exit_steps.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using console::ExitSteps;

namespace {

// The way out runs every undo, last first, though some fail, and tells the first
// failure so that a modes restore that went wrong is not lost.
TEST(ExitSteps, RunsEveryUndoLastFirstAndReturnsTheFirstFailure) {
  std::string order;
  ExitSteps steps;
  steps.push([&] { order += "a"; });
  steps.push([&] {
    order += "b";
    throw std::runtime_error("later failure");
  });
  steps.push([&] {
    order += "c";
    throw std::runtime_error("tcsetattr: Input/output error");
  });
  steps.push([&] { order += "d"; });
  std::optional<std::string> failure = steps.run();
  EXPECT_EQ(order, "dcba");
  EXPECT_EQ(failure, std::optional<std::string>("tcsetattr: Input/output error"));
  EXPECT_FALSE(steps.run().has_value()) << "a second way out runs nothing";
  EXPECT_EQ(order, "dcba");
}

}  // namespace
