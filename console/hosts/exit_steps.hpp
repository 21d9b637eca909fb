#pragma once
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace console {

// Each set-up step pushes its undo; every way out runs them once, last first.
class ExitSteps {
 public:
  ExitSteps() = default;
  ExitSteps(const ExitSteps&) = delete;
  ExitSteps& operator=(const ExitSteps&) = delete;
  ~ExitSteps() { static_cast<void>(run()); }

  void push(std::function<void()> undo) { steps_.push_back(std::move(undo)); }

  // An undo that throws does not keep the ones before it from running; what the first
  // failure said comes back, for the caller to report once all are done.
  [[nodiscard]] std::optional<std::string> run() noexcept {
    std::optional<std::string> first_failure;
    while (!steps_.empty()) {
      std::function<void()> undo = std::move(steps_.back());
      steps_.pop_back();
      try {
        undo();
      } catch (const std::exception& failure) {
        try {
          if (!first_failure) first_failure = failure.what();
        } catch (...) {
        }
      } catch (...) {
        try {
          if (!first_failure) first_failure = "an undo step failed";
        } catch (...) {
        }
      }
    }
    return first_failure;
  }

 private:
  std::vector<std::function<void()>> steps_;
};

}  // namespace console
