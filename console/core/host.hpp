#pragma once
#include "console/core/keys.hpp"
#include "console/core/screen.hpp"

namespace console {

// What a wait for a key can bring.
struct HostEvent {
  enum class Kind { none, key, break_key, closed, terminate };
  Kind kind = Kind::none;
  Key key{};
  int signal = 0;  // for terminate: the signal that asked the program to go
};

// The narrow seam between the Console and the outside: frames out, keys in.
class Host {
 public:
  virtual ~Host() = default;
  // Makes the screen visible; called before every wait for a key and at the end.
  virtual void present(const Screen& screen) = 0;
  // Blocks until a key, a break, the end of input or a termination request; never none.
  virtual HostEvent wait_key() = 0;
  // Break or termination requested since the last call; none when neither.
  virtual HostEvent poll_interrupt() = 0;
  // Drops every key press still waiting to be read.
  virtual void discard_input() = 0;
};

}  // namespace console
