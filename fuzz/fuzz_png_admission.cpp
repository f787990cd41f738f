// Screenshot admission: every byte string is either one bounded PNG image or refused.
#include <cstddef>
#include <cstdint>
#include <string>

#include "assistant/ai_failure.h"
#include "assistant/chat_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    quorvel::ChatImage::admit(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const quorvel::AIFailure&) {
  }
  return 0;
}
