#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "console/core/console.hpp"

// Runs a program in-process on keys drawn from fuzz bytes and checks every frame it
// shows and the way it ended. Printable ASCII, Enter ("\r"), Backspace, Esc and
// Ctrl-C bytes are those keys, so seeds read as typed text; bytes 128-255 pick keys
// weighted toward what the programs' prompts take.
void run_fuzzed_session(const std::uint8_t* data, std::size_t size,
                        const std::function<void(console::Console&)>& program);

// Keys after this many are dropped, so every run ends by running out of keys.
inline constexpr std::size_t max_session_keys = 2000;
