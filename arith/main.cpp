/*
 * Starts the arithmetic menu program once the shared command-line handling has had its turn.
 */
#include "arith/arith_program.hpp"
#include "console/hosts/command_line.hpp"
#include "console/hosts/program_main.hpp"

namespace {

constexpr console::ProgramAbout about{
    "arith",
    "Four elementary number-theory tools behind a one-key menu: the prime divisors\n"
    "of an integer, the gcd and lcm of two integers (the gcd as an integer\n"
    "combination of the two), the gcd and lcm of a list, and the linear congruence\n"
    "a*x = b (mod c). The screen texts are in Portuguese.\n"};

}  // namespace

int main(int argc, char** argv) {
  // Only the presence of a status counts, so even a status of 0 ends the run before the menu.
  if (auto status = console::handle_command_line(about, argc, argv)) return *status;
  return console::program_main("arith", arith::run_arith);
}
