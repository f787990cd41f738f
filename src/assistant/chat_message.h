#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "assistant/chat_image.h"

namespace quorvel {

// One message of a conversation with the assistant.
struct ChatMessage {
  enum class Role { user, assistant };

  Role role = Role::user;
  std::string content;
  std::optional<ChatImage> image;  // only on user messages (checked by ChatConversation::validate)

  bool operator==(const ChatMessage&) const = default;
};

// "user" or "assistant": the raw value, also the wire name in requests.
std::string_view roleName(ChatMessage::Role role);

}  // namespace quorvel
