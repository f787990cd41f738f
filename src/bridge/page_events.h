#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// "window.dispatchEvent(new CustomEvent('<name>',{detail:<compact JSON>}))", or absent when the
// record cannot be serialised (text that is not UTF-8).
std::optional<std::string> pageEventScript(std::string_view eventName, const nlohmann::json& record);

// Events for one page: held until the page says it is ready, then delivered in order as scripts.
class PageEventQueue {
 public:
  // Runs a script in the page without waiting; drops it when the page is gone.
  using ScriptRunner = std::function<void(const std::string& script)>;

  PageEventQueue(std::string eventName, ScriptRunner run);

  // Delivers now when ready, else queues (no limit). Unserialisable events are dropped.
  void emit(nlohmann::json record);
  // Marks the page ready and delivers the queued events, oldest first.
  void becameReady();

  bool ready() const { return ready_; }
  const std::vector<nlohmann::json>& queued() const { return queued_; }

 private:
  void deliver(const nlohmann::json& record) const;

  std::string eventName_;
  ScriptRunner run_;
  bool ready_ = false;
  std::vector<nlohmann::json> queued_;
};

}  // namespace quorvel
