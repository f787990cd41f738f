// The settings file and endpoint validation: the input is decoded as the settings file, and split
// at its first line feed into an endpoint and a model that are validated as typed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assistant/ai_failure.h"
#include "assistant/ai_settings.h"
#include "assistant/ai_settings_file.h"

namespace {

void validate(const quorvel::AISettings& settings) {
  try {
    (void)settings.validatedURL();
  } catch (const quorvel::AIFailure&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto decoded = quorvel::decodeAISettings(text)) {
    validate(*decoded);
    (void)quorvel::encodeAISettings(*decoded);
  }
  const auto split = text.find('\n');
  quorvel::AISettings typed{std::string(text.substr(0, split)),
                            split == std::string_view::npos ? "model" : std::string(text.substr(split + 1))};
  validate(typed);
  return 0;
}
