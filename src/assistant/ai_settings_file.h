#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "assistant/ai_settings.h"

namespace quorvel {

// "HalvaneNative/ai-settings.json" in the user's data folder ($XDG_DATA_HOME).
std::string defaultAISettingsFile();
// The file the application uses: "ai-settings.json" directly inside HALVANE_AUDIT_ROOT when that
// variable is set (and not empty), else the default file.
std::string aiSettingsFileForEnvironment();

// Compact JSON with exactly "endpoint" and "model".
std::string encodeAISettings(const AISettings& settings);
// Absent when the text is not a JSON object with string members "endpoint" and "model".
std::optional<AISettings> decodeAISettings(std::string_view json);

}  // namespace quorvel
