#include "arith/arith_program.hpp"
#include "console/terminal_main.hpp"

int main() { return console::terminal_main("arith", arith::run_arith); }
