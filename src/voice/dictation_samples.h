#pragma once

#include <cstddef>
#include <mutex>
#include <string>

namespace quorvel {

// A dictation recording as 16-bit little-endian PCM at 24 kHz, written by the audio thread and read
// by the main thread, both under the one lock.
class DictationSamples {
 public:
  static constexpr std::size_t sampleLimit = 271200;  // 11.3 s
  static constexpr std::size_t byteLimit = sampleLimit * 2;

  struct Snapshot {
    std::string pcm;
    std::size_t audibleFrames = 0;
  };

  DictationSamples();

  // Converts and appends what fits under the limit; later samples are dropped without work.
  void append(const float* samples, std::size_t count);
  Snapshot snapshot() const;

 private:
  mutable std::mutex lock_;
  std::string pcm_;
  std::size_t audibleFrames_ = 0;
};

}  // namespace quorvel
