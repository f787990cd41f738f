// The recogniser's wave reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "voice/asr_infer/wave_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto wave = quorvel::asr::parseWave(std::string_view(reinterpret_cast<const char*>(data), size), 24000, error);
  if (wave && wave->samples.size() * 2 > size) __builtin_trap();
  return 0;
}
