#pragma once
#include <windows.h>

#include <optional>

#include "console/core/keys.hpp"

namespace console {

// The key a console key event stands for, as the terminal host's key decoder would
// give it for the same key: none for a release, a modifier alone, or the second half
// of a surrogate pair. Ctrl-C comes through as code 3, which the host takes as the
// break key. The key's repeat count is the caller's.
std::optional<Key> key_from_event(const KEY_EVENT_RECORD& event);

}  // namespace console
