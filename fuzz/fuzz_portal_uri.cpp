// The screenshot portal's answer: the URI it names for the captured file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assistant/portal_screenshot_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = quorvel::portal_screenshot::localPath(std::string_view(reinterpret_cast<const char*>(data), size));
  // Whatever it accepts is an absolute path without a NUL byte.
  if (path && (path->empty() || path->front() != '/' || path->find('\0') != std::string::npos)) __builtin_trap();
  return 0;
}
