#pragma once
#include <functional>
#include <string>
#include <vector>

#include "console/console.hpp"

namespace bench {

// A fixed run of one program: its keys, and the targets it is held to.
struct Session {
  std::string name;
  std::function<void(console::Console&)> program;
  std::string keys;
  bool ratio_target;  // bytes within 1.3 times the lower bound
};

std::vector<Session> sessions();

}  // namespace bench
