/*
 * Tests which complaint start_refusal gives, if any, for a set of facts about the stack and the
 * screen device. Every case goes through one parameterized test, which starts from acceptable
 * facts, lets the case spoil some, and compares the whole message or its absence. Several cases
 * spoil two or more facts at once, and these pin down the order in which faults are reported.
 */
#include "console/hosts/start_refusal.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using console::ScreenDevice;
using console::StartFacts;

// One row of the table: found edits the good facts in place, and refusal is the exact expected
// line, or nullopt where the program may start.
struct RefusalCase {
  const char* name;
  ScreenDevice device;
  std::function<void(StartFacts&)> found;
  std::optional<std::string> refusal;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusalCase; a failing case then prints its name instead of raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class StartRefusal : public testing::TestWithParam<RefusalCase> {};

// From facts that would all do, with the case's changes.
TEST_P(StartRefusal, SaysTheFirstFaultInOneLine) {
  // Only the stack and the size are set here. The other facts keep their defaults, which must be
  // acceptable, since all_will_do changes nothing and expects no refusal.
  StartFacts facts;
  facts.stack_bytes = 8 * 1024 * 1024;
  facts.size = console::DeviceSize{80, 24};
  // Has to follow the assignments above, which would otherwise overwrite the case's changes.
  GetParam().found(facts);
  EXPECT_EQ(console::start_refusal("arith", GetParam().device, facts), GetParam().refusal);
}

constexpr auto terminal = ScreenDevice::terminal;
constexpr auto console_device = ScreenDevice::console;

// The stack limit is inclusive: 256 * 1024 bytes passes and one byte less is refused. The message
// rounds down, so 262143 bytes reads as 255 KiB. An unset stack_bytes passes, unlike an unset
// size.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartRefusal,
    testing::Values(
        RefusalCase{"all_will_do", terminal, [](StartFacts&) {}, std::nullopt},
        RefusalCase{"no_stack_limit", terminal, [](StartFacts& f) { f.stack_bytes.reset(); }, std::nullopt},
        RefusalCase{"the_stack_it_needs_exactly", console_device, [](StartFacts& f) { f.stack_bytes = 256 * 1024; },
                    std::nullopt},
        RefusalCase{"a_stack_one_byte_short", terminal, [](StartFacts& f) { f.stack_bytes = 256 * 1024 - 1; },
                    "arith: Program too big to fit in memory: needs 256 KiB of stack, has 255 KiB"},
        RefusalCase{"the_stack_comes_first", console_device,
                    [](StartFacts& f) {
                      f.stack_bytes = 128 * 1024;
                      f.input_is_device = false;
                    },
                    "arith: Program too big to fit in memory: needs 256 KiB of stack, has 128 KiB"},
        RefusalCase{"input_from_a_file", terminal, [](StartFacts& f) { f.input_is_device = false; },
                    "arith: needs a terminal on standard input and output; standard input is not a terminal"},
        RefusalCase{"output_to_a_pipe_on_a_console", console_device, [](StartFacts& f) { f.output_is_device = false; },
                    "arith: needs a console on standard input and output; standard output is not a console"},
        RefusalCase{"neither_on_a_terminal", terminal,
                    [](StartFacts& f) {
                      f.input_is_device = false;
                      f.output_is_device = false;
                      f.controlling_terminal = false;
                    },
                    "arith: needs a terminal on standard input and output; standard input and output are not "
                    "terminals"},
        RefusalCase{"neither_on_a_console", console_device,
                    [](StartFacts& f) {
                      f.input_is_device = false;
                      f.output_is_device = false;
                    },
                    "arith: needs a console on standard input and output; standard input and output are not a "
                    "console"},
        RefusalCase{"not_the_controlling_terminal", terminal,
                    [](StartFacts& f) {
                      // Two faults: the controlling terminal is reported ahead of the missing
                      // cursor movement.
                      f.controlling_terminal = false;
                      f.moves_the_cursor = false;
                    },
                    "arith: needs its controlling terminal on standard input; this one is not"},
        RefusalCase{"term_dumb", terminal,
                    [](StartFacts& f) {
                      // Cursor movement is reported ahead of the unknown size.
                      f.moves_the_cursor = false;
                      f.size.reset();
                    },
                    "arith: needs a terminal that can move the cursor; TERM is dumb"},
        RefusalCase{"size_unknown", console_device, [](StartFacts& f) { f.size.reset(); },
                    "arith: needs a console of at least 80 columns and 24 rows; the size of this one cannot be read"},
        RefusalCase{"79_columns", terminal,
                    [](StartFacts& f) {
                      // Thirty rows are enough but 79 columns are not, and the size is reported
                      // ahead of the background state.
                      f.size = console::DeviceSize{79, 30};
                      f.in_foreground = false;
                    },
                    "arith: needs a terminal of at least 80 columns and 24 rows; this one has 79 columns and 30 rows"},
        RefusalCase{"23_rows", console_device, [](StartFacts& f) { f.size = console::DeviceSize{120, 23}; },
                    "arith: needs a console of at least 80 columns and 24 rows; this one has 120 columns and 23 rows"},
        RefusalCase{"in_the_background", terminal, [](StartFacts& f) { f.in_foreground = false; },
                    "arith: needs the terminal in the foreground; it runs in the background (try fg)"}));

}  // namespace
