/*
 * Starts the program from the command line, handing the session to the console library.
 */
#include "console/hosts/command_line.hpp"
#include "console/hosts/program_main.hpp"
#include "eisentest/eisen_program.hpp"

namespace {

constexpr console::ProgramAbout about{
    "eisentest",
    "Reads a polynomial with integer coefficients term by term, shows it, and\n"
    "decides whether Eisenstein's criterion proves it irreducible over Q, directly\n"
    "or on the reversed polynomial x^n p(1/x). The screen texts are in Portuguese.\n"};

}  // namespace

int main(int argc, char** argv) {
  // A returned status means the command line settled the run, so the program itself does not
  // start.
  if (auto status = console::handle_command_line(about, argc, argv)) return *status;
  return console::program_main("eisentest", eisentest::run_eisentest);
}
