#include "console/terminal_main.hpp"
#include "eisentest/eisen_program.hpp"

int main() { return console::terminal_main("eisentest", eisentest::run_eisentest); }
