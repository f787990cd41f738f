#include "voice/asr_infer/wave_input.h"

#include <cstring>

namespace quorvel::asr {

namespace {

std::uint32_t le32(std::string_view bytes, std::size_t at) {
  auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

std::uint16_t le16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace

std::optional<WaveAudio> parseWave(std::string_view bytes, int requiredRate, std::string& error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = "not a RIFF wave file";
    return std::nullopt;
  }
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::string_view id = bytes.substr(at, 4);
    std::uint32_t size = le32(bytes, at + 4);
    std::size_t body = at + 8;
    if (size > bytes.size() - body) {
      error = "the wave file is truncated";
      return std::nullopt;
    }
    if (id == "fmt ") {
      if (size < 16 || le16(bytes, body) != 1 || le16(bytes, body + 2) != 1 || le16(bytes, body + 14) != 16) {
        error = "the wave file is not 16-bit integer PCM with one channel";
        return std::nullopt;
      }
      if (static_cast<int>(le32(bytes, body + 4)) != requiredRate) {
        error = "the wave file's sample rate must be " + std::to_string(requiredRate) + " Hz";
        return std::nullopt;
      }
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) break;
      WaveAudio audio{requiredRate, std::vector<std::int16_t>(size / 2)};
      for (std::size_t i = 0; i < audio.samples.size(); ++i)
        audio.samples[i] = static_cast<std::int16_t>(le16(bytes, body + 2 * i));
      return audio;
    }
    at = body + size + (size & 1);
  }
  error = "the wave file has no format and data chunks";
  return std::nullopt;
}

}  // namespace quorvel::asr
