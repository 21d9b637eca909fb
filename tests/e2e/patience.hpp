#pragma once
#include <chrono>

namespace e2e {

// How long a test waits for what should come: a screen, an exit, a process gone. The
// waits poll and return once it comes, so this costs nothing when all is well; it is
// long so that a sanitized build on a loaded 2-core machine still passes.
inline constexpr std::chrono::milliseconds patience = std::chrono::seconds(30);

}  // namespace e2e
