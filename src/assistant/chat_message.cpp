#include "assistant/chat_message.h"

namespace quorvel {

std::string_view roleName(ChatMessage::Role role) {
  return role == ChatMessage::Role::user ? "user" : "assistant";
}

}  // namespace quorvel
