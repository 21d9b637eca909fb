#pragma once

namespace bench {

// Runs the real arith on a pseudo-terminal and prints the time from start to the first
// frame, and from a key to its echo in the line editor against a minimal raw-mode echo
// program measured the same way, with the ratio against its target. False only when a
// run failed.
bool report_pty_timings();

}  // namespace bench
