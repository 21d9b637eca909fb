// Placeholder until the terminal host lands.
#include "console/terminal_main.hpp"

#include <cstdio>

namespace console {

int terminal_main(const char* program_name, const std::function<void(Console&)>&) {
  std::printf("%s: terminal host not built yet\n", program_name);
  return 0;
}

}  // namespace console
