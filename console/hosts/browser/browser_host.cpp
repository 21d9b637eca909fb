#include "console/hosts/browser/browser_host.hpp"

#include <emscripten.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>

// The page side lives in web/page.js as Module.page; these are its only entries.
// clang-format off
EM_JS(void, page_write, (const char* bytes, int length), {
  Module.page.write(HEAPU8.slice(bytes, bytes + length));
});
// Copies input the page already holds into the buffer; the count copied.
EM_JS(int, page_take_input, (char* buffer, int capacity), {
  return Module.page.takeInput(HEAPU8, buffer, capacity);
});
// Suspends the program until input arrives (1) or the timeout passes (0);
// a negative timeout waits for input alone.
EM_ASYNC_JS(int, page_wait_input, (double timeout_ms), {
  return await Module.page.waitInput(timeout_ms);
});
// clang-format on

namespace console {
namespace {

constexpr char break_byte = 3;  // Ctrl-C

// The browser's clock, the one its input events are stamped on.
KeyDecoder::Millis now() {
  return KeyDecoder::Millis(static_cast<long long>(std::floor(emscripten_get_now())));
}

}  // namespace

BrowserHost::BrowserHost() = default;

void BrowserHost::present(const Screen& screen) {
  std::string bytes = renderer_.frame(screen);
  if (!bytes.empty()) page_write(bytes.data(), static_cast<int>(bytes.size()));
}

void BrowserHost::take(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t stop = bytes.find(break_byte);
    decoder_.feed(bytes.substr(0, stop), now());
    if (stop == std::string_view::npos) return;
    break_requested_ = true;  // the break key itself never reaches the program
    bytes.remove_prefix(stop + 1);
  }
}

// Input that arrived while the program ran is taken before any check.
void BrowserHost::take_waiting_input() {
  std::array<char, 256> buffer;
  for (;;) {
    int got = page_take_input(buffer.data(), static_cast<int>(buffer.size()));
    if (got <= 0) return;
    take(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
}

HostEvent BrowserHost::wait_key() {
  for (;;) {
    take_waiting_input();
    if (break_requested_) {
      break_requested_ = false;
      discard_input();
      return HostEvent{HostEvent::Kind::break_key};
    }
    if (std::optional<Key> key = decoder_.next()) return HostEvent{HostEvent::Kind::key, *key};
    double timeout_ms = -1;
    if (std::optional<KeyDecoder::Millis> deadline = decoder_.deadline()) {
      timeout_ms = static_cast<double>(std::max<long long>((*deadline - now()).count(), 0));
    }
    if (page_wait_input(timeout_ms) == 0) decoder_.expire(now());
  }
}

HostEvent BrowserHost::poll_interrupt() {
  take_waiting_input();
  if (!break_requested_) return HostEvent{};
  break_requested_ = false;
  return HostEvent{HostEvent::Kind::break_key};
}

void BrowserHost::discard_input() {
  std::array<char, 256> buffer;
  while (page_take_input(buffer.data(), static_cast<int>(buffer.size())) > 0) {
  }
  decoder_.clear();
}

}  // namespace console
