#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::asr {

struct WaveAudio {
  int sampleRate = 0;
  std::vector<std::int16_t> samples;
};

// A RIFF wave of 16-bit integer PCM, one channel, at the given rate; anything else is refused with
// the reason in `error`.
std::optional<WaveAudio> parseWave(std::string_view bytes, int requiredRate, std::string& error);

}  // namespace quorvel::asr
