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

}  // namespace quorvel
