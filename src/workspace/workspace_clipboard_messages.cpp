// The clipboard page's reading and writing of the CLIPBOARD selection's text.
#include "assistant/ai_failure.h"
#include "core/text.h"
#include "workspace/workspace_message_arguments.h"
#include "workspace/workspace_messages.h"

namespace quorvel {
namespace {

using nlohmann::json;

constexpr std::size_t maximumClipboardReadCharacters = 20'000;
constexpr std::size_t maximumClipboardWriteCharacters = 100'000;

void readClipboard(const WorkspaceMessageContext& context, const json&, const PageReply& reply) {
  std::string clipboard = context.owner.clipboardText();
  if (text::characterCount(clipboard) > maximumClipboardReadCharacters) return reply.fail(AIFailure::tooLong().message());
  reply.ok({{"text", std::move(clipboard)}});
}

void writeClipboard(const WorkspaceMessageContext& context, const json& value, const PageReply& reply) {
  const auto& clipboard = message_arguments::field(value, "text");
  if (!clipboard.is_string() ||
      text::characterCount(clipboard.get_ref<const std::string&>()) > maximumClipboardWriteCharacters) {
    return reply.fail(AIFailure::tooLong().message());
  }
  context.owner.setClipboardText(clipboard.get<std::string>());
  reply.ok();
}

}  // namespace

void addClipboardMessages(WorkspaceMessageHandlers& handlers) {
  handlers.insert({
      {WorkspaceAction::clipboardRead, readClipboard},
      {WorkspaceAction::clipboardWrite, writeClipboard},
  });
}

}  // namespace quorvel
