#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace console {

// Each set-up step pushes its undo; every way out runs them once, last first.
class ExitSteps {
 public:
  ExitSteps() = default;
  ExitSteps(const ExitSteps&) = delete;
  ExitSteps& operator=(const ExitSteps&) = delete;
  ~ExitSteps() { run(); }

  void push(std::function<void()> undo) { steps_.push_back(std::move(undo)); }

  // An undo that throws does not keep the ones before it from running.
  void run() noexcept {
    while (!steps_.empty()) {
      std::function<void()> undo = std::move(steps_.back());
      steps_.pop_back();
      try {
        undo();
      } catch (...) {
      }
    }
  }

 private:
  std::vector<std::function<void()>> steps_;
};

}  // namespace console
