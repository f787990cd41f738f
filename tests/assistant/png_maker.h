#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel::testing {

struct PngShape {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  bool noise = false;       // random RGB pixels that barely compress; otherwise black grey-scale
  bool interlaced = false;
  std::optional<std::uint32_t> animationFrames = std::nullopt;  // writes an "acTL" chunk with this frame count
  std::size_t exactBytes = 0;                    // pads with a private chunk to exactly this size
};

// A PNG file made by libpng.
std::string makePNG(const PngShape& shape);

}  // namespace quorvel::testing
