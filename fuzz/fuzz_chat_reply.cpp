// The chat service's reply body.
#include <cstddef>
#include <cstdint>
#include <string>

#include "assistant/ai_failure.h"
#include "assistant/ai_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)quorvel::AIService::parse(std::string(reinterpret_cast<const char*>(data), size), 200);
  } catch (const quorvel::AIFailure&) {
  }
  return 0;
}
