#pragma once
#include <windows.h>

#include <functional>
#include <optional>

#include "console/core/keys.hpp"
#include "console/hosts/windows/windows_io.hpp"

namespace console {

// The key a console key event stands for, as the terminal host's key decoder would
// give it for the same key: none for a release, a modifier alone, or the second half
// of a surrogate pair. Ctrl-C comes through as code 3, which the host takes as the
// break key. The key's repeat count is the caller's.
std::optional<Key> key_from_event(const KEY_EVENT_RECORD& event);

// Waits on the console's input until a key is pressed. A wake of `wake` calls `woken`,
// whose true ends the wait; so does a failed wait or read.
void wait_for_key_press(WindowsIo& io, HANDLE input, HANDLE wake, const std::function<bool()>& woken);

}  // namespace console
