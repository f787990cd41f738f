#include "workspace/workspace_message_arguments.h"

#include <algorithm>

#include "assistant/ai_failure.h"

namespace quorvel::message_arguments {

const std::string& invalid() {
  static const std::string message = AIFailure::configuration().message();
  return message;
}

const nlohmann::json& field(const nlohmann::json& value, const char* key) {
  static const nlohmann::json absent;
  auto found = value.find(key);
  return found == value.end() ? absent : *found;
}

bool isOneOf(const nlohmann::json& value, std::initializer_list<std::string_view> allowed) {
  return value.is_string() &&
         std::find(allowed.begin(), allowed.end(), value.get_ref<const std::string&>()) != allowed.end();
}

}  // namespace quorvel::message_arguments
