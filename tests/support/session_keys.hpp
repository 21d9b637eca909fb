#pragma once
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/key_script.hpp"

namespace bench {

// Every key of a session file of tests/sessions/ (ARITH_SESSIONS_DIR), as a terminal
// sends them: the byte and time benchmarks and the byte budget test replay them. A
// file that cannot be read ends the run at once.
inline key_script::Session read_or_stop(const std::string& path) {
  std::string error;
  std::optional<key_script::Session> session = key_script::read_session(path, error);
  if (!session) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  return *session;
}

inline std::string terminal_keys(const key_script::Session& session) {
  std::string keys;
  for (const std::string& step : session.steps) keys += key_script::terminal_bytes(*key_script::parse(step));
  return keys;
}

inline std::string session_keys(const std::string& name) {
  return terminal_keys(read_or_stop(std::string(ARITH_SESSIONS_DIR) + "/" + name + ".keys"));
}

// A session file that plays a tag: its name, program and every key as a terminal sends it.
struct Tagged {
  std::string name;
  std::string program;
  std::string keys;
};

// The session files whose "plays:" line names tag, by file name (without .keys).
inline std::vector<std::pair<std::string, key_script::Session>> session_files_playing(const std::string& tag) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(ARITH_SESSIONS_DIR)) {
    if (entry.path().extension() == ".keys") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::pair<std::string, key_script::Session>> found;
  for (const std::filesystem::path& file : files) {
    key_script::Session session = read_or_stop(file.string());
    if (std::find(session.plays.begin(), session.plays.end(), tag) != session.plays.end()) {
      found.emplace_back(file.stem().string(), session);
    }
  }
  return found;
}

inline std::vector<Tagged> sessions_playing(const std::string& tag) {
  std::vector<Tagged> found;
  for (const auto& [name, session] : session_files_playing(tag)) {
    found.push_back({name, session.program, terminal_keys(session)});
  }
  return found;
}

}  // namespace bench
