// The palette list file: the input is decoded as palettes.json, and every colour text it holds (or
// the input itself) is converted.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "desktop/native_palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto palettes = quorvel::NativePalette::decode(text)) {
    for (const auto& palette : *palettes) {
      (void)quorvel::NativePalette::color(palette.dark);
      (void)quorvel::NativePalette::color(palette.light);
    }
  }
  (void)quorvel::NativePalette::color(text);
  return 0;
}
