#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quorvel {

// A screenshot attached to a chat message: one complete PNG file, admitted by the constructor.
// The bytes are kept exactly as given and shared between copies.
class ChatImage {
 public:
  static constexpr std::size_t maximumBytes = 8'000'000;
  static constexpr std::uint32_t maximumSide = 8'192;
  static constexpr std::uint64_t maximumPixels = 16'000'000;

  // Throws AIFailure::image unless png is one PNG image within the size and pixel limits that decodes.
  explicit ChatImage(std::string png);

  // The admission rules on their own; throws AIFailure::image.
  static void admit(const std::string& png);

  const std::string& png() const { return *png_; }
  // "data:image/png;base64," and the bytes in standard Base64 with padding, no line breaks.
  std::string dataURL() const;
  // Writes the data URL at the end of out, which grows once.
  void appendDataURL(std::string& out) const;

  bool operator==(const ChatImage& other) const { return png_ == other.png_ || *png_ == *other.png_; }

 private:
  std::shared_ptr<const std::string> png_;
};

}  // namespace quorvel
