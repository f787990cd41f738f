#include "assistant/ai_failure.h"
#include "assistant/base64.h"
#include "clipboard/clipboard_history.h"
#include "core/preferences.h"
#include "workspace/workspace_messages.h"

namespace quorvel {
namespace {

using nlohmann::json;

constexpr char goneMessage[] = "This entry is no longer in the history.";

json entryRecord(const ClipboardEntry& entry) {
  json record = {{"id", entry.id}, {"pinned", entry.pinned}, {"copiedAt", entry.copiedAt}};
  if (entry.kind == ClipboardEntry::Kind::text) {
    record["kind"] = "text";
    record["text"] = entry.content;
    record["key"] = entry.key;
  } else {
    std::string url = "data:image/png;base64,";
    appendBase64(url, entry.content);
    record["kind"] = "image";
    record["image"] = std::move(url);
  }
  return record;
}

json historyState(const ClipboardHistory& history) {
  json entries = json::array();
  for (const auto& entry : history.entries()) entries.push_back(entryRecord(entry));
  const auto& settings = history.settings();
  return {{"entries", std::move(entries)},
          {"paused", settings.paused},
          {"sessionOnly", settings.sessionOnly},
          {"limit", settings.limit},
          {"notice", history.notice()},
          {"background", history.recordsInBackground()},
          {"revision", history.revision()}};
}

// The "id" argument, when it is a string.
const std::string* entryID(const json& value) {
  auto found = value.find("id");
  return found != value.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

void copyBack(WorkspaceOwner& owner, const json& value, const PageReply& reply) {
  auto& history = owner.clipboardHistory();
  const auto* id = entryID(value);
  if (!id) return reply.fail(AIFailure::configuration().message());
  const auto* entry = history.find(*id);
  if (!entry) return reply.fail(goneMessage);
  if (entry->kind == ClipboardEntry::Kind::text) owner.setClipboardText(entry->content);
  else owner.setClipboardImage(entry->content);
  history.touch(*id);
  reply.ok();
}

void pin(ClipboardHistory& history, const json& value, const PageReply& reply) {
  const auto* id = entryID(value);
  auto pinned = value.find("pinned");
  if (!id || pinned == value.end() || !pinned->is_boolean()) return reply.fail(AIFailure::configuration().message());
  if (!history.setPinned(*id, pinned->get<bool>())) return reply.fail(goneMessage);
  reply.ok();
}

void remove(ClipboardHistory& history, const json& value, const PageReply& reply) {
  const auto* id = entryID(value);
  if (!id) return reply.fail(AIFailure::configuration().message());
  if (!history.remove(*id)) return reply.fail(goneMessage);
  reply.ok();
}

void saveSettings(ClipboardHistory& history, PreferenceStore& preferences, const json& value,
                  const PageReply& reply) {
  auto paused = value.find("paused");
  auto sessionOnly = value.find("sessionOnly");
  auto limit = value.find("limit");
  if (paused == value.end() || !paused->is_boolean() || sessionOnly == value.end() || !sessionOnly->is_boolean() ||
      limit == value.end() || !limit->is_number_integer() || limit->get<std::int64_t>() < 1 ||
      limit->get<std::int64_t>() > static_cast<std::int64_t>(ClipboardHistory::maximumEntries)) {
    return reply.fail(AIFailure::configuration().message());
  }
  ClipboardHistory::Settings settings{limit->get<std::size_t>(), paused->get<bool>(), sessionOnly->get<bool>()};
  preferences::setClipboardHistoryLimit(preferences, settings.limit);
  preferences::setClipboardHistoryPaused(preferences, settings.paused);
  preferences::setClipboardHistorySessionOnly(preferences, settings.sessionOnly);
  history.setSettings(settings);
  reply.ok(historyState(history));
}

}  // namespace

bool WorkspaceClipboardMessages::answer(WorkspaceAction action, const json& value, const PageReply& reply) {
  auto& history = owner.clipboardHistory();
  switch (action) {
    case WorkspaceAction::clipboardHistoryRead:
      reply.ok(historyState(history));
      return true;
    case WorkspaceAction::clipboardHistoryCopy:
      copyBack(owner, value, reply);
      return true;
    case WorkspaceAction::clipboardHistoryPin:
      pin(history, value, reply);
      return true;
    case WorkspaceAction::clipboardHistoryRemove:
      remove(history, value, reply);
      return true;
    case WorkspaceAction::clipboardHistoryClear:
      history.clear();
      reply.ok();
      return true;
    case WorkspaceAction::clipboardHistorySettings:
      saveSettings(history, workspacePreferences, value, reply);
      return true;
    default:
      return false;
  }
}

}  // namespace quorvel
