#pragma once
#include <chrono>
#include <thread>

namespace e2e {

// How long a test waits for what should come: a screen, an exit, a process gone. The
// waits poll and return once it comes, so this costs nothing when all is well; it is
// long so that a sanitized build on a loaded 2-core machine still passes.
inline constexpr std::chrono::milliseconds patience = std::chrono::seconds(30);

// Polls `condition` until it holds or `deadline` has passed; whether it held. It is asked
// once more at the deadline, so a deadline of zero asks once.
template <class Condition>
bool until(Condition condition, std::chrono::milliseconds deadline = patience) {
  auto give_up = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    bool late = std::chrono::steady_clock::now() >= give_up;
    if (condition()) return true;
    if (late) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace e2e
