#include "assistant/chat_conversation.h"

#include <algorithm>

#include "assistant/ai_failure.h"
#include "assistant/ai_quick_action.h"
#include "core/text.h"

namespace quorvel {
namespace {

// The part of the last message that the length limit applies to: the text after a quick action's
// prompt and separator, or the whole message when it does not start with one.
std::string_view sourceText(std::string_view content) {
  for (AIQuickAction action : textQuickActions) {
    std::string prefix(*quickActionPrompt(action));
    prefix += quickActionSeparator;
    if (content.starts_with(prefix)) return content.substr(prefix.size());
  }
  return content;
}

}  // namespace

CheckedConversation CheckedConversation::of(std::vector<ChatMessage> messages) {
  ChatConversation::validate(messages);
  return CheckedConversation(std::move(messages));
}

void ChatConversation::validate(const std::vector<ChatMessage>& messages) {
  if (messages.empty() || messages.size() > maximumMessages) throw AIFailure::conversationLimit();

  std::size_t total = 0;
  for (const auto& message : messages) {
    total += text::characterCount(message.content);
    if (total > maximumTotalCharacters) throw AIFailure::conversationLimit();
  }

  auto withImage = std::count_if(messages.begin(), messages.end(), [](const auto& m) { return m.image.has_value(); });
  if (withImage > 1) throw AIFailure::image();

  for (std::size_t i = 0; i < messages.size(); ++i) {
    const auto& message = messages[i];
    // A ChatImage exists only once its bytes, which never change, passed admission: it is not redone.
    if (message.image && message.role != ChatMessage::Role::user) throw AIFailure::image();
    auto expected = i % 2 == 0 ? ChatMessage::Role::user : ChatMessage::Role::assistant;
    if (message.role != expected) throw AIFailure::response();
    if (text::trimmed(message.content).empty()) throw AIFailure::response();
  }

  if (messages.back().role != ChatMessage::Role::user) throw AIFailure::response();

  if (text::characterCount(sourceText(messages.back().content)) > maximumSourceCharacters) {
    throw AIFailure::tooLong();
  }
}

}  // namespace quorvel
