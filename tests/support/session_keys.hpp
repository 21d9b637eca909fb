#pragma once
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/key_script.hpp"

namespace bench {

// Every key of a session file of tests/sessions/ (ARITH_SESSIONS_DIR), as a terminal
// sends them: the byte and time benchmarks and the byte budget test replay them. A
// file that cannot be read ends the run at once.
inline std::string session_keys(const std::string& name) {
  std::string error;
  std::optional<key_script::Session> session =
      key_script::read_session(std::string(ARITH_SESSIONS_DIR) + "/" + name + ".keys", error);
  if (!session) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  std::string keys;
  for (const std::string& step : session->steps) keys += key_script::terminal_bytes(*key_script::parse(step));
  return keys;
}

}  // namespace bench
