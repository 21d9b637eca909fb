/*
 * Turns fuzz bytes into scripted keys, runs a whole program on them and aborts when a property
 * fails. All keys are queued before the session starts; the host then checks each frame as it is
 * presented, and the end checks cover the exit reason and the last frame.
 */
#include "fuzz/fuzz_session.hpp"

#include <array>

#include "console/core/program_exit.hpp"
#include "console/core/scripted_host.hpp"
#include "console/core/session.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

using console::Key;
namespace scan = console::scan;

constexpr std::uint8_t ctrl_c = 3;
constexpr std::uint8_t del = 127;

// One choice for bytes from 128 up. The weight is how many of those 128 bytes select it; when
// is_break is set the key is not used.
struct Weighted {
  Key key;
  bool is_break;
  int weight;
};

constexpr Key arrow(std::uint8_t scan_code) { return Key{0, scan_code}; }

// Favours what numeric entry needs: digits take 78 of the 128 places and Enter 16, so random bytes
// often form complete answers. Changing one weight means adjusting another to keep the sum.
constexpr std::array weighted_keys{
    Weighted{{'0'}, false, 7},  Weighted{{'1'}, false, 9},  Weighted{{'2'}, false, 9},
    Weighted{{'3'}, false, 9},  Weighted{{'4'}, false, 9},  Weighted{{'5'}, false, 7},
    Weighted{{'6'}, false, 7},  Weighted{{'7'}, false, 7},  Weighted{{'8'}, false, 7},
    Weighted{{'9'}, false, 7},  Weighted{{'-'}, false, 6},  Weighted{{'.'}, false, 5},
    Weighted{{'E'}, false, 5},  Weighted{{console::key_enter}, false, 16},
    Weighted{{console::key_backspace}, false, 4},          Weighted{{console::key_escape}, false, 3},
    Weighted{arrow(scan::left), false, 3},                 Weighted{arrow(scan::right), false, 1},
    Weighted{arrow(scan::up), false, 1},                   Weighted{arrow(scan::down), false, 1},
    Weighted{arrow(scan::f1), false, 1},                   Weighted{{' '}, false, 1},
    Weighted{{'x'}, false, 2},  Weighted{{}, true, 1},
};

constexpr int total_weight() {
  int sum = 0;
  for (const Weighted& w : weighted_keys) sum += w.weight;
  return sum;
}
static_assert(total_weight() == 128, "bytes 128-255 map one to one onto the weights");

// Walks the table, taking off each weight passed. Byte 140 gives pick 12; the 7 of '0' leaves 5,
// which is below the 9 of '1', so the key is '1'. The caller must pass at least 128.
const Weighted& weighted_key(std::uint8_t byte) {
  int pick = byte - 128;
  for (const Weighted& w : weighted_keys) {
    if (pick < w.weight) return w;
    pick -= w.weight;
  }
  // Not reached while the weights add up to 128, since pick is at most 127.
  return weighted_keys.back();
}

void script_byte(console::ScriptedHost& host, std::uint8_t byte) {
  // Bytes below 128 stand for themselves apart from the three cases tested first, so a readable
  // seed file works as typed input.
  if (byte == ctrl_c) {
    host.press_break();
  } else if (byte == '\r' || byte == '\n') {
    host.key(console::key_enter);
  } else if (byte == del) {
    host.key(console::key_backspace);
  } else if (byte < 128) {
    host.key(byte);  // printable keys, Tab, Esc and the other control codes
  } else {
    const Weighted& w = weighted_key(byte);
    if (w.is_break) host.press_break();
    else host.key(w.key.code, w.key.scan);
  }
}

void check_frame(const console::Screen& screen) {
  // Row 25 stays blank, so a terminal of 24 rows shows everything.
  for (int column = 1; column <= console::Screen::columns; ++column) {
    // Cells count from 1, and code 0 is accepted as blank beside the space.
    std::uint8_t code = screen.cell(console::Screen::rows, column).code;
    FUZZ_CHECK(code == ' ' || code == 0, "row 25, column %d shows code %d", column, code);
  }
  FUZZ_CHECK(screen.cursor_row() >= 1 && screen.cursor_row() <= console::Screen::rows &&
                 screen.cursor_column() >= 1 && screen.cursor_column() <= console::Screen::columns,
             "cursor at %d,%d", screen.cursor_row(), screen.cursor_column());
}

// Checks every frame the program shows, not only the last one.
class CheckingHost : public console::ScriptedHost {
 public:
  // Checks before passing the frame on, so a bad one aborts even if a later frame would have
  // replaced it.
  void present(const console::Screen& screen) override {
    check_frame(screen);
    console::ScriptedHost::present(screen);
  }
};

}  // namespace

void run_fuzzed_session(const std::uint8_t* data, std::size_t size,
                        const std::function<void(console::Console&)>& program) {
  CheckingHost host;
  // Bytes beyond max_session_keys are ignored, which bounds the length of a session.
  for (std::size_t i = 0; i < size && i < max_session_keys; ++i) script_byte(host, data[i]);
  console::ProgramExit exit = console::run_session(host, program);
  // No signal is involved in a scripted run, so an end by signal counts as a failure.
  FUZZ_CHECK(exit.reason == console::ExitReason::end || exit.reason == console::ExitReason::break_key ||
                 exit.reason == console::ExitReason::error,
             "ended with reason %d", static_cast<int>(exit.reason));
  FUZZ_CHECK(host.frames() > 0, "no frame shown");
  check_frame(host.last_frame());
}
