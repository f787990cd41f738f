// Cleaning the local recogniser's output.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text.h"
#include "voice/launcher_dictation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto clean = quorvel::LauncherDictation::transcript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (quorvel::text::characterCount(clean) > 512) __builtin_trap();
  return 0;
}
