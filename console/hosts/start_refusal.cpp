/*
 * Tests the facts one after another and returns at the first that fails, so each later test can
 * count on the earlier ones having passed. It neither queries the system nor prints: the text goes
 * back to the caller, and an empty optional means the program may start.
 */
#include "console/hosts/start_refusal.hpp"

#include "console/core/screen.hpp"
#include "console/hosts/program_main.hpp"

namespace console {
namespace {

// Rounds down, so a stack one byte short of 256 KiB reads as 255 KiB and never as the amount
// needed.
std::string kibibytes(std::size_t bytes) { return std::to_string(bytes / 1024) + " KiB"; }

}  // namespace

std::optional<std::string> start_refusal(std::string_view program_name, ScreenDevice device, const StartFacts& facts) {
  std::string name(program_name);
  bool terminal = device == ScreenDevice::terminal;
  std::string a_device = terminal ? "a terminal" : "a console";
  // Below the need the programs would crash on their first frame.
  if (facts.stack_bytes && *facts.stack_bytes < stack_need) {
    return name + ": Program too big to fit in memory: needs " + kibibytes(stack_need) + " of stack, has " +
           kibibytes(*facts.stack_bytes);
  }
  if (!facts.input_is_device || !facts.output_is_device) {
    // At least one of the two is false here, so the last branch can only mean the output alone.
    std::string found = !facts.input_is_device && !facts.output_is_device
                            ? "standard input and output are not " + std::string(terminal ? "terminals" : "a console")
                        : !facts.input_is_device ? "standard input is not " + a_device
                                                 : "standard output is not " + a_device;
    return name + ": needs " + a_device + " on standard input and output; " + found;
  }
  if (!facts.controlling_terminal) {
    return name + ": needs its controlling terminal on standard input; this one is not";
  }
  if (!facts.moves_the_cursor) return name + ": needs a terminal that can move the cursor; TERM is dumb";
  // The 80 and 24 are written out, while the test below uses Screen's constants: change them
  // together.
  std::string need = name + ": needs " + a_device + " of at least 80 columns and 24 rows; ";
  // Must come before the comparison, which dereferences the size.
  if (!facts.size) return need + "the size of this one cannot be read";
  if (facts.size->columns < Screen::columns || facts.size->rows < Screen::scroll_rows) {
    return need + "this one has " + std::to_string(facts.size->columns) + " columns and " +
           std::to_string(facts.size->rows) + " rows";
  }
  if (!facts.in_foreground) {
    return name + ": needs the terminal in the foreground; it runs in the background (try fg)";
  }
  return std::nullopt;
}

}  // namespace console
