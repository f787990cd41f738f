#include "bridge/page_events.h"

#include <utility>

namespace quorvel {

std::optional<std::string> pageEventScript(std::string_view eventName, const nlohmann::json& record) {
  std::string detail;
  try {
    detail = record.dump();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  std::string script = "window.dispatchEvent(new CustomEvent('";
  script.append(eventName);
  script += "',{detail:";
  script += detail;
  script += "}))";
  return script;
}

PageEventQueue::PageEventQueue(std::string eventName, ScriptRunner run)
    : eventName_(std::move(eventName)), run_(std::move(run)) {}

void PageEventQueue::emit(nlohmann::json record) {
  if (!ready_) {
    queued_.push_back(std::move(record));
    return;
  }
  deliver(record);
}

void PageEventQueue::becameReady() {
  ready_ = true;
  auto taken = std::exchange(queued_, {});
  for (const auto& record : taken) deliver(record);
}

void PageEventQueue::deliver(const nlohmann::json& record) const {
  auto script = pageEventScript(eventName_, record);
  if (script && run_) run_(*script);
}

}  // namespace quorvel
