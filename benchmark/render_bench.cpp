// Bytes the renderer sends for fixed sessions, against the least any renderer could
// send; then latencies of the real program on a pseudo-terminal.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "benchmark/counting_host.hpp"
#include "benchmark/pty_timing.hpp"
#include "benchmark/sessions.hpp"
#include "console/session.hpp"

namespace {

constexpr double ratio_target = 1.3;
constexpr std::size_t scroll_allowance = 30;

struct Totals {
  std::size_t bytes = 0;
  std::size_t lower_bound = 0;
  int writes = 0;
  int flushes = 0;
  std::uint64_t scrolls = 0;
  std::size_t scroll_frame_bytes = 0;
  int pure_scroll_frames = 0;  // the scroll and the new rows, nothing else
  int pure_one_row_frames = 0;
  int over_budget = 0;
  long worst_excess = 0;  // bytes over the new rows' visible glyphs
  int mixed_scroll_frames = 0;
};

Totals total(const bench::CountingHost& host) {
  Totals t;
  for (const bench::FlushRecord& f : host.flushes()) {
    t.bytes += f.bytes;
    t.lower_bound += f.lower_bound;
    ++t.flushes;
    if (f.bytes > 0) ++t.writes;
    if (f.scrolls == 0) continue;
    t.scrolls += f.scrolls;
    t.scroll_frame_bytes += f.bytes;
    if (!f.only_new_rows_changed) {
      ++t.mixed_scroll_frames;
      continue;
    }
    ++t.pure_scroll_frames;
    if (f.scrolls == 1) ++t.pure_one_row_frames;
    long excess = static_cast<long>(f.bytes) - static_cast<long>(f.new_row_bytes);
    if (t.pure_scroll_frames == 1 || excess > t.worst_excess) t.worst_excess = excess;
    if (f.bytes > f.new_row_bytes + scroll_allowance) ++t.over_budget;
  }
  return t;
}

double ratio(std::size_t bytes, std::size_t bound) { return bound == 0 ? 0.0 : static_cast<double>(bytes) / static_cast<double>(bound); }

// Prints one session's figures; false when it misses a target.
bool report(const bench::Session& session) {
  bench::CountingHost host(true);
  host.type(session.keys);
  console::run_session(host, session.program);
  Totals t = total(host);
  double r = ratio(t.bytes, t.lower_bound);
  std::printf("session %s\n", session.name.c_str());
  std::printf("  bytes sent %zu, lower bound %zu, ratio %.3f%s\n", t.bytes, t.lower_bound, r,
              session.ratio_target ? (r <= ratio_target ? "  (target <= 1.3: met)" : "  (target <= 1.3: MISSED)") : "");
  std::printf("  write calls %d (flushes %d), blank terminal painted first in %zu bytes\n", t.writes, t.flushes,
              host.warm_up_bytes());
  if (t.scrolls > 0) {
    std::printf("  scrolls %llu in frames of %zu bytes: %.1f bytes per scroll\n", static_cast<unsigned long long>(t.scrolls),
                t.scroll_frame_bytes, static_cast<double>(t.scroll_frame_bytes) / static_cast<double>(t.scrolls));
    std::printf("  pure scroll frames %d (%d of one row): worst %ld bytes over the new rows' glyphs, over +30: %d%s\n",
                t.pure_scroll_frames, t.pure_one_row_frames, t.worst_excess, t.over_budget,
                t.over_budget == 0 ? "  (target: met)" : "  (target: MISSED)");
    std::printf("  scroll frames that changed other rows too: %d\n", t.mixed_scroll_frames);
  } else {
    std::printf("  no scrolls\n");
  }
  bool met = (!session.ratio_target || r <= ratio_target) && t.over_budget == 0;
  return met;
}

// The same first session on a terminal the renderer knows nothing about: every cell painted.
void report_cold_start(const bench::Session& session) {
  bench::CountingHost host(false);
  host.type(session.keys);
  console::run_session(host, session.program);
  const bench::FlushRecord& first = host.flushes().front();
  std::printf("cold start, first frame over unknown terminal content: %zu bytes (changed glyphs from blank: %zu)\n",
              first.bytes, first.lower_bound);
}

}  // namespace

int main(int argc, char** argv) {
  bool in_process_only = argc > 1 && std::strcmp(argv[1], "--no-pty") == 0;
  bool met = true;
  for (const bench::Session& session : bench::sessions()) met = report(session) && met;
  report_cold_start(bench::sessions().front());
  if (!in_process_only) met = bench::report_pty_timings() && met;
  std::printf("%s\n", met ? "all targets met" : "some target MISSED");
  return met ? 0 : 1;
}
