// The reference for key-to-echo latency: the least a raw-mode program can do per key.
// Reads a byte, writes its echo (a Backspace as BS, blank, BS), until Ctrl-C.
#include <termios.h>
#include <unistd.h>

int main() {
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return 1;
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  [[maybe_unused]] ssize_t ready = write(STDOUT_FILENO, "echo: ", 6);
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) == 1 && byte != 3) {
    if (byte == 127) {
      [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, "\b \b", 3);
    } else {
      [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, &byte, 1);
    }
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
