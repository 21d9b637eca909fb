#pragma once

namespace bench {

// Runs the real arith on a pseudo-terminal and prints the time from start to the
// first frame and from a key to its echo in the line editor. False when it could not.
bool report_pty_timings();

}  // namespace bench
