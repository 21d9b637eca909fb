#pragma once
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

namespace e2e {

// A name no other test on this machine uses at the same time, for a tmux socket or a
// file in /tmp: a process id alone repeats across PID namespaces, as ./test's steps run.
inline std::string unique_name(std::string_view prefix) {
  static std::atomic<int> counter{0};
  static const unsigned long long run = (static_cast<unsigned long long>(std::random_device{}()) << 32) |
                                        std::random_device{}();
  char tag[17];
  std::snprintf(tag, sizeof tag, "%016llx", run);
  return std::string(prefix) + std::to_string(getpid()) + "-" + tag + "-" + std::to_string(counter++);
}

}  // namespace e2e
