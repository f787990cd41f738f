#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quorvel {

// What the panel needs of offline dictation; the program adapts its dictation controller to it.
class LauncherPanelDictation {
 public:
  enum class Phase { idle, permission, recording, transcribing, message };
  struct Status {
    Phase phase = Phase::idle;
    std::optional<std::string> message;  // the line shown under the search field
    bool active() const { return phase == Phase::permission || phase == Phase::recording || phase == Phase::transcribing; }
  };
  // The panel's answers and listeners, installed once when the panel is built.
  struct Listener {
    std::function<bool()> canRecord;
    std::function<void()> changed;
    std::function<void(const std::string&)> onText;
  };

  virtual ~LauncherPanelDictation() = default;
  virtual Status status() const = 0;
  virtual void toggle() = 0;
  virtual void cancel() = 0;
  virtual void listen(Listener listener) = 0;
};

}  // namespace quorvel
