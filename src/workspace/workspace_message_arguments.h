#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quorvel::message_arguments {

// The reply to arguments that break a rule: the `configuration` failure's message.
const std::string& invalid();

// The value's member, or null when it has none.
const nlohmann::json& field(const nlohmann::json& value, const char* key);

// Whether the value is one of the allowed strings.
bool isOneOf(const nlohmann::json& value, std::initializer_list<std::string_view> allowed);

}  // namespace quorvel::message_arguments
