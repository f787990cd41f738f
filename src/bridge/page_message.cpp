#include "bridge/page_message.h"

namespace quorvel {

std::optional<PageEnvelope> admitPageMessage(const PageMessage& message, const void* expectedView, bool ownerExists,
                                             std::string_view expectedAddress) {
  if (!message.mainFrame) return std::nullopt;
  if (message.view != expectedView) return std::nullopt;
  if (!message.frameAddress || *message.frameAddress != expectedAddress) return std::nullopt;
  const auto& body = message.body;
  if (!body.is_object() || body.empty()) return std::nullopt;
  auto action = body.find("action");
  if (action == body.end() || !action->is_string()) return std::nullopt;
  if (!ownerExists) return std::nullopt;

  PageEnvelope envelope{action->get<std::string>()};
  if (auto value = body.find("value"); value != body.end() && value->is_object()) envelope.value = *value;
  return envelope;
}

}  // namespace quorvel
