#pragma once

namespace bench {

// Runs the real arith on a pseudo-terminal and prints the time from start to the first
// frame, and from a key to its echo in the line editor against a minimal raw-mode echo
// program measured the same way. False when a run failed or arith's median echo took
// more than 1.2 times the reference's.
bool report_pty_timings();

}  // namespace bench
