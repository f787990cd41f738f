#include "voice/dictation_samples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quorvel {

namespace {

constexpr float audibleLevel = 0.003f;

}  // namespace

DictationSamples::DictationSamples() { pcm_.reserve(byteLimit); }

void DictationSamples::append(const float* samples, std::size_t count) {
  std::lock_guard guard(lock_);
  std::size_t room = pcm_.size() >= byteLimit ? 0 : sampleLimit - pcm_.size() / 2;
  std::size_t taken = std::min(room, count);
  for (std::size_t i = 0; i < taken; ++i) {
    float x = samples[i];
    bool audible;
    if (!std::isfinite(x)) {
      x = 0;
      audible = false;
    } else if (x >= 1) {
      x = 1;
      audible = true;
    } else if (x < -1) {
      x = -1;
      audible = true;
    } else {
      audible = std::fabs(x) > audibleLevel;
    }
    if (audible) ++audibleFrames_;
    double scaled = x < 0 ? static_cast<double>(x) * 32768 : static_cast<double>(x) * 32767;
    auto value = static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
    auto bits = static_cast<std::uint16_t>(value);
    pcm_.push_back(static_cast<char>(bits & 0xff));
    pcm_.push_back(static_cast<char>(bits >> 8));
  }
}

DictationSamples::Snapshot DictationSamples::snapshot() const {
  std::lock_guard guard(lock_);
  return {pcm_, audibleFrames_};
}

}  // namespace quorvel
