#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "tests/support/sessions.hpp"
#include "console/core/screen.hpp"

namespace bench {

struct PtyBytes {
  std::size_t first = 0;  // up to the first waiting screen
  std::size_t rest = 0;   // the later frames and the way out
  bool final_screen_exact = false;
};

// Runs the real program of `session` on a pseudo-terminal that starts full of unknown
// glyphs: waits for `screens.front()`, types the keys, waits for `screens.back()`,
// ends the run with Ctrl-C when the program still waits, and counts every byte.
std::optional<PtyBytes> run_on_pty(const Session& session, const std::vector<console::Screen>& screens,
                                   bool ends_with_break);

}  // namespace bench
