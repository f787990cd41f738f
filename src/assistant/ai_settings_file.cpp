#include "assistant/ai_settings_file.h"

#include <nlohmann/json.hpp>

#include "core/audit_root.h"
#include "core/json_limits.h"
#include "core/paths.h"

namespace quorvel {

std::string defaultAISettingsFile() {
  return paths::joined(paths::joined(paths::userDataFolder(), "HalvaneNative"), "ai-settings.json");
}

std::string aiSettingsFileForEnvironment() { return applicationDataFile("ai-settings.json"); }

std::string encodeAISettings(const AISettings& settings) {
  nlohmann::json object = {{"endpoint", settings.endpoint}, {"model", settings.model}};
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<AISettings> decodeAISettings(std::string_view json) {
  auto parsed = json_limits::parse(json);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const auto& object = *parsed;
  auto endpoint = object.find("endpoint");
  auto model = object.find("model");
  if (endpoint == object.end() || !endpoint->is_string()) return std::nullopt;
  if (model == object.end() || !model->is_string()) return std::nullopt;
  return AISettings{endpoint->get<std::string>(), model->get<std::string>()};
}

}  // namespace quorvel
