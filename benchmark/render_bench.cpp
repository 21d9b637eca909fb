// Bytes the programs send for fixed sessions from a terminal they know nothing about,
// in-process through the real renderer and through a real pseudo-terminal, against a
// curses library drawing the same screens in the same run, and against the least possible,
// with every byte above that bound put in a class; then start and key-echo times on a
// pseudo-terminal against a minimal raw-mode program. Figures only: it fails only when a
// run cannot be made, never on a figure.
#include <cstdio>
#include <cstring>

#include "benchmark/byte_classes.hpp"
#include "benchmark/pty_sessions.hpp"
#include "benchmark/pty_timing.hpp"
#include "tests/support/counting_host.hpp"
#include "tests/support/curses_replay.hpp"
#include "tests/support/sessions.hpp"
#include "console/core/session.hpp"

namespace {

struct InProcess {
  std::size_t first = 0;
  std::size_t later = 0;
  std::size_t hand_back = 0;
  std::size_t bound_first = 0;
  std::size_t bound_later = 0;
  int writes = 0;
  std::uint64_t scrolls = 0;
  std::size_t scroll_frame_bytes = 0;
  long worst_scroll_excess = 0;  // a pure scroll frame's bytes over its new rows' glyphs
  bool ends_with_break = false;
  std::vector<console::Screen> screens;
  std::vector<std::size_t> lower_bounds;  // of each flush
};

InProcess run_in_process(const bench::Session& session) {
  bench::CountingHost host(bench::terminal_rows);
  host.type(session.keys);
  console::run_session(host, session.program);
  InProcess r;
  for (std::size_t i = 0; i < host.flushes().size(); ++i) {
    const bench::FlushRecord& f = host.flushes()[i];
    (i == 0 ? r.first : r.later) += f.bytes;
    (i == 0 ? r.bound_first : r.bound_later) += f.lower_bound;
    r.lower_bounds.push_back(f.lower_bound);
    if (f.bytes > 0) ++r.writes;
    r.scrolls += f.scrolls;
    if (f.scrolls > 0) r.scroll_frame_bytes += f.bytes;
    if (f.scrolls > 0 && f.only_new_rows_changed) {
      r.worst_scroll_excess = std::max(r.worst_scroll_excess, static_cast<long>(f.bytes) - static_cast<long>(f.new_row_bytes));
    }
  }
  r.hand_back = host.hand_back_bytes();
  // The program waited once more than there were keys: on a terminal it still waits.
  r.ends_with_break = static_cast<std::size_t>(host.waits()) > session.keys.size();
  r.screens = host.screens();
  return r;
}

double ratio(std::size_t bytes, std::size_t of) { return of == 0 ? 0.0 : static_cast<double>(bytes) / static_cast<double>(of); }

const char* verdict(bool met) { return met ? "met" : "not met"; }

// The total aimed at, below the target the byte budget test holds (sessions.hpp).
constexpr double aim_ratio = 0.7;

// Where the bytes above the lower bound go; each byte is in one class.
void print_classes(const bench::ByteClasses& c, std::size_t frames, std::size_t bound) {
  std::size_t over = frames - std::min(frames, bound);
  std::size_t classified = c.redrawn_glyphs + c.blanks + c.moves + c.rewritten + c.erases + c.scroll_setup +
                           c.scroll_feeds + c.charset + c.other;
  std::printf("   above the lower bound %zu: cursor moves %zu (and %zu as glyphs rewritten in place), blanks written %zu,\n"
              "     erases %zu, scroll set-up %zu (and %zu line feeds that scroll), line-drawing switches %zu,\n"
              "     glyphs drawn again after an erase %zu, other %zu%s\n",
              over, c.moves, c.rewritten, c.blanks, c.erases, c.scroll_setup, c.scroll_feeds, c.charset,
              c.redrawn_glyphs, c.other, classified == over && c.total() == frames ? "" : "  (the classes do NOT add up)");
}

}  // namespace

int main(int argc, char** argv) {
  bool in_process_only = argc > 1 && std::strcmp(argv[1], "--no-pty") == 0;
  bool ran = true;  // every run reached its screens; figures never decide this
  std::printf("Every session starts on an 80 x %d terminal full of unknown glyphs. Bytes: first frame / later frames;\n"
              "the way out (scroll region back, cursor below the screen, cursor shown) is counted apart.\n\n",
              bench::terminal_rows);
  int number = 0;
  for (const bench::Session& session : bench::sessions()) {
    InProcess r = run_in_process(session);
    std::size_t frames = r.first + r.later;
    std::size_t bound = r.bound_first + r.bound_later;
    std::optional<bench::CursesBytes> curses_run = bench::curses_replay(r.screens, bench::terminal_rows);
    if (!curses_run) {
      std::printf("curses could not draw on a pseudo-terminal of 80 x %d\n", bench::terminal_rows);
      return 1;
    }
    std::size_t curses = curses_run->first + curses_run->later;
    std::printf("%d. %s\n", ++number, session.name.c_str());
    std::printf("   in-process  %5zu / %5zu  (way out %zu), %d writes\n", r.first, r.later, r.hand_back, r.writes);
    if (!in_process_only) {
      std::optional<bench::PtyBytes> pty = bench::run_on_pty(session, r.screens, r.ends_with_break);
      if (!pty) {
        std::printf("   pty         the run did not reach its screens\n");
        ran = false;
      } else {
        std::size_t pty_later = pty->rest >= r.hand_back ? pty->rest - r.hand_back : 0;
        bool same = pty->first == r.first && pty_later == r.later;
        std::printf("   pty         %5zu / %5zu  (way out included: %zu)%s%s\n", pty->first, pty_later, pty->rest,
                    same ? ", the same bytes as in-process" : ", NOT the in-process count",
                    pty->final_screen_exact ? "" : ", final screen NOT exact");
        frames = pty->first + pty_later;
      }
    }
    std::printf("   curses      %5zu / %5zu  (way out %zu)\n", curses_run->first, curses_run->later, curses_run->way_out);
    std::printf("   lower bound %5zu / %5zu\n", r.bound_first, r.bound_later);
    bool total_met = static_cast<double>(frames) <= bench::total_target * static_cast<double>(curses);
    std::printf("   total %zu = %.2f x curses's %zu (target <= %.1f: %s); %.2f x the lower bound %zu\n", frames,
                ratio(frames, curses), curses, bench::total_target, verdict(total_met), ratio(frames, bound), bound);
    if (number == 1) {
      bool first_met = r.first <= bench::menu_first_target;
      std::printf("   menu's first frame %zu bytes = %.2f x its lower bound (target <= %zu: %s)\n", r.first,
                  ratio(r.first, r.bound_first), bench::menu_first_target, verdict(first_met));
    }
    // The same frames again, from the screens, each byte put in its class.
    std::vector<std::string> sent = bench::render_frames(r.screens, bench::terminal_rows);
    bench::ByteClasses classes = bench::classify_frames(sent, r.lower_bounds, bench::terminal_rows);
    print_classes(classes, r.first + r.later, bound);
    // What is left for cursor moves under the aim, once the bytes no order of drawing
    // avoids are paid: the glyphs, the blanks inside the texts (a move across one costs
    // more), the erases and the scroll set-up.
    std::size_t aim = static_cast<std::size_t>(aim_ratio * static_cast<double>(curses));
    std::size_t fixed = bound + classes.rewritten + classes.erases + classes.scroll_setup + classes.scroll_feeds;
    std::printf("   aim %.1f x curses = %zu bytes: glyphs, blanks inside texts, erases and scrolling take %zu, leaving %ld"
                " for the cursor moves, which take %zu\n",
                aim_ratio, aim, fixed, static_cast<long>(aim) - static_cast<long>(fixed), classes.moves);
    if (r.scrolls > 0) {
      std::printf("   %llu scrolls in frames of %zu bytes; a pure scroll frame at most %ld bytes over its new rows' glyphs\n",
                  static_cast<unsigned long long>(r.scrolls), r.scroll_frame_bytes, r.worst_scroll_excess);
    }
    std::printf("\n");
  }
  if (!in_process_only) ran = bench::report_pty_timings() && ran;
  return ran ? 0 : 1;
}
