#pragma once
#include <cstdint>
#include <deque>
#include <string_view>

#include "console/core/host.hpp"
#include "console/core/screen.hpp"

namespace console {

// A host fed from a script of key presses, for in-process runs: tests, fuzzing,
// benchmarks and the screen pictures. When the script runs out, input has ended.
class ScriptedHost : public Host {
 public:
  ScriptedHost& type(std::string_view text);           // one key per byte ("\r" is Enter)
  ScriptedHost& key(std::uint8_t code, std::uint8_t scan = 0);
  ScriptedHost& press_break();                          // Ctrl-C at this point of the script
  ScriptedHost& break_on_next_check();                  // Ctrl-C while the program is busy

  void present(const Screen& screen) override;
  HostEvent wait_key() override;
  HostEvent poll_interrupt() override;
  void discard_input() override;

  const Screen& last_frame() const { return last_frame_; }
  int frames() const { return frames_; }
  int waits() const { return waits_; }
  std::size_t keys_left() const { return script_.size(); }

 private:
  std::deque<HostEvent> script_;
  bool break_pending_ = false;
  Screen last_frame_;
  int frames_ = 0;
  int waits_ = 0;
};

}  // namespace console
