#pragma once

#include <vector>

#include "assistant/chat_message.h"

namespace quorvel {

// The rules every conversation meets before a request is built.
struct ChatConversation {
  static constexpr std::size_t maximumMessages = 39;
  static constexpr std::size_t maximumTotalCharacters = 100'000;
  static constexpr std::size_t maximumSourceCharacters = 20'000;

  // Throws the AIFailure of the first rule broken; changes nothing.
  static void validate(const std::vector<ChatMessage>& messages);
};

// Messages that met every rule above. Only `of` makes one, so what takes one never checks again: a turn
// is validated once, wherever it enters.
class CheckedConversation {
 public:
  // Throws the AIFailure of the first rule broken.
  static CheckedConversation of(std::vector<ChatMessage> messages);
  const std::vector<ChatMessage>& messages() const { return messages_; }

 private:
  explicit CheckedConversation(std::vector<ChatMessage> messages) : messages_(std::move(messages)) {}
  std::vector<ChatMessage> messages_;
};

}  // namespace quorvel
