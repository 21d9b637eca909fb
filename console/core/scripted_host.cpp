/*
 * Replays a queue of prepared events: the scripting calls append and return the host for chaining,
 * and each wait takes the oldest.
 */
#include "console/core/scripted_host.hpp"

namespace console {

ScriptedHost& ScriptedHost::type(std::string_view text) {
  for (char c : text) key(static_cast<std::uint8_t>(c));
  return *this;
}

ScriptedHost& ScriptedHost::key(std::uint8_t code, std::uint8_t scan) {
  script_.push_back(HostEvent{HostEvent::Kind::key, Key{code, scan}});
  return *this;
}

ScriptedHost& ScriptedHost::press_break() {
  script_.push_back(HostEvent{HostEvent::Kind::break_key});
  return *this;
}

ScriptedHost& ScriptedHost::break_on_next_check() {
  // Kept outside the queue, so poll_interrupt reports it once without using up a scripted key.
  break_pending_ = true;
  return *this;
}

void ScriptedHost::present(const Screen& screen) {
  last_frame_ = screen;
  ++frames_;
}

HostEvent ScriptedHost::wait_key() {
  ++waits_;
  if (script_.empty()) return HostEvent{HostEvent::Kind::closed};
  HostEvent event = script_.front();
  script_.pop_front();
  return event;
}

HostEvent ScriptedHost::poll_interrupt() {
  if (!break_pending_) return HostEvent{HostEvent::Kind::none};
  break_pending_ = false;
  return HostEvent{HostEvent::Kind::break_key};
}

// Scripted breaks go too, so the next wait reports closed unless more is queued.
void ScriptedHost::discard_input() { script_.clear(); }

}  // namespace console
