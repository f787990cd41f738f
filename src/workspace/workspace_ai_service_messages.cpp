// The settings page's AI service: its address, model and key. Refused while a request runs, so a turn
// never sees its settings change.
#include "assistant/ai_service.h"
#include "workspace/workspace_message_arguments.h"
#include "workspace/workspace_messages.h"

namespace quorvel {
namespace {

using nlohmann::json;
using namespace message_arguments;

void saveConfiguration(const WorkspaceMessageContext& context, const json& value, const PageReply& reply) {
  const auto& endpoint = field(value, "endpoint");
  const auto& model = field(value, "model");
  const auto& token = field(value, "token");
  if (context.requestPending || !endpoint.is_string() || !model.is_string() || !token.is_string()) {
    return reply.fail(invalid());
  }
  auto& service = context.ai;
  const auto& key = token.get_ref<const std::string&>();
  // A stored key never follows the settings to another service address.
  const auto& current = service.settings().endpoint;
  if (key.empty() && !current.empty() && endpoint.get_ref<const std::string&>() != current) {
    return reply.fail(invalid());
  }
  try {
    service.save(AISettings{endpoint.get<std::string>(), model.get<std::string>()},
                 key.empty() ? std::nullopt : std::optional<std::string>(key));
  } catch (const AIFailure& failure) {
    return reply.fail(failure.message());
  } catch (const SettingsFileError& failure) {
    return reply.fail(failure.what());
  }
  reply.ok();
}

void removeKey(const WorkspaceMessageContext& context, const json&, const PageReply& reply) {
  if (context.requestPending) return reply.fail(invalid());
  try {
    context.ai.removeKey();
  } catch (const AIFailure& failure) {
    return reply.fail(failure.message());
  }
  reply.ok();
}

}  // namespace

void addAIServiceMessages(WorkspaceMessageHandlers& handlers) {
  handlers.insert({
      {WorkspaceAction::configSave, saveConfiguration},
      {WorkspaceAction::configRemoveKey, removeKey},
  });
}

}  // namespace quorvel
