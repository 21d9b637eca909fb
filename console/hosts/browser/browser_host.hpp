#pragma once
#include <string_view>

#include "console/core/host.hpp"
#include "console/render/key_decoder.hpp"
#include "console/render/renderer.hpp"
#include "console/core/screen.hpp"

namespace console {

// The host inside a web page (WebAssembly only). Frames go to the page's terminal
// emulator as the renderer's bytes; the emulator's input bytes come back through the
// key decoder. The wait for a key suspends the program and hands the page back to the
// browser until input arrives, so the page stays live while the program waits.
// Ctrl-C (byte 3) is the break key, as the terminal's interrupt key is elsewhere.
class BrowserHost : public Host {
 public:
  BrowserHost();
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;

  void present(const Screen& screen) override;
  HostEvent wait_key() override;
  HostEvent poll_interrupt() override;
  void discard_input() override;

 private:
  void take_waiting_input();
  void take(std::string_view bytes);

  Renderer renderer_;
  KeyDecoder decoder_;
  bool break_requested_ = false;
};

}  // namespace console
