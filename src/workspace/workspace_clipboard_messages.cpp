// The clipboard page: the CLIPBOARD selection's text, and the history of what was copied (read, copy
// back, pin, remove, clear and its settings).
#include "assistant/ai_failure.h"
#include "assistant/base64.h"
#include "clipboard/clipboard_history.h"
#include "core/preferences.h"
#include "core/text.h"
#include "workspace/workspace_message_arguments.h"
#include "workspace/workspace_messages.h"

namespace quorvel {
namespace {

using nlohmann::json;
using namespace message_arguments;

constexpr std::size_t maximumClipboardReadCharacters = 20'000;
constexpr std::size_t maximumClipboardWriteCharacters = 100'000;
constexpr char goneMessage[] = "This entry is no longer in the history.";

void readClipboard(const WorkspaceMessageContext& context, const json&, const PageReply& reply) {
  std::string clipboard = context.owner.clipboardText();
  if (text::characterCount(clipboard) > maximumClipboardReadCharacters) return reply.fail(AIFailure::tooLong().message());
  reply.ok({{"text", std::move(clipboard)}});
}

void writeClipboard(const WorkspaceMessageContext& context, const json& value, const PageReply& reply) {
  const auto& clipboard = field(value, "text");
  if (!clipboard.is_string() ||
      text::characterCount(clipboard.get_ref<const std::string&>()) > maximumClipboardWriteCharacters) {
    return reply.fail(AIFailure::tooLong().message());
  }
  context.owner.setClipboardText(clipboard.get<std::string>());
  context.owner.clipboardHistory().recordText(clipboard.get<std::string>());
  reply.ok();
}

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
          {"revision", history.revision()}};
}

// The "id" argument, when it is a string.
const std::string* entryID(const json& value) {
  const auto& id = field(value, "id");
  return id.is_string() ? &id.get_ref<const std::string&>() : nullptr;
}

void readHistory(const WorkspaceMessageContext& context, const json&, const PageReply& reply) {
  reply.ok(historyState(context.owner.clipboardHistory()));
}

void copyBack(const WorkspaceMessageContext& context, const json& value, const PageReply& reply) {
  auto& history = context.owner.clipboardHistory();
  const auto* id = entryID(value);
  if (!id) return reply.fail(invalid());
  const auto* entry = history.find(*id);
  if (!entry) return reply.fail(goneMessage);
  if (entry->kind == ClipboardEntry::Kind::text) context.owner.setClipboardText(entry->content);
  else context.owner.setClipboardImage(entry->content);
  history.touch(*id);
  reply.ok();
}

void pin(const WorkspaceMessageContext& context, const json& value, const PageReply& reply) {
  const auto* id = entryID(value);
  const auto& pinned = field(value, "pinned");
  if (!id || !pinned.is_boolean()) return reply.fail(invalid());
  if (!context.owner.clipboardHistory().setPinned(*id, pinned.get<bool>())) return reply.fail(goneMessage);
  reply.ok();
}

void remove(const WorkspaceMessageContext& context, const json& value, const PageReply& reply) {
  const auto* id = entryID(value);
  if (!id) return reply.fail(invalid());
  if (!context.owner.clipboardHistory().remove(*id)) return reply.fail(goneMessage);
  reply.ok();
}

void clear(const WorkspaceMessageContext& context, const json&, const PageReply& reply) {
  context.owner.clipboardHistory().clear();
  reply.ok();
}

void saveHistorySettings(const WorkspaceMessageContext& context, const json& value, const PageReply& reply) {
  const auto& paused = field(value, "paused");
  const auto& sessionOnly = field(value, "sessionOnly");
  const auto& limit = field(value, "limit");
  if (!paused.is_boolean() || !sessionOnly.is_boolean() || !limit.is_number_integer() ||
      limit.get<std::int64_t>() < 1 ||
      limit.get<std::int64_t>() > static_cast<std::int64_t>(ClipboardHistory::maximumEntries)) {
    return reply.fail(invalid());
  }
  ClipboardHistory::Settings settings{limit.get<std::size_t>(), paused.get<bool>(), sessionOnly.get<bool>()};
  auto& store = context.workspacePreferences;
  preferences::setClipboardHistoryLimit(store, settings.limit);
  preferences::setClipboardHistoryPaused(store, settings.paused);
  preferences::setClipboardHistorySessionOnly(store, settings.sessionOnly);
  auto& history = context.owner.clipboardHistory();
  history.setSettings(settings);
  reply.ok(historyState(history));
}

}  // namespace

void addClipboardMessages(WorkspaceMessageHandlers& handlers) {
  handlers.insert({
      {WorkspaceAction::clipboardRead, readClipboard},
      {WorkspaceAction::clipboardWrite, writeClipboard},
      {WorkspaceAction::clipboardHistoryRead, readHistory},
      {WorkspaceAction::clipboardHistoryCopy, copyBack},
      {WorkspaceAction::clipboardHistoryPin, pin},
      {WorkspaceAction::clipboardHistoryRemove, remove},
      {WorkspaceAction::clipboardHistoryClear, clear},
      {WorkspaceAction::clipboardHistorySettings, saveHistorySettings},
  });
}

}  // namespace quorvel
