#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorvel {

enum class SampleFormat { float32, int16 };

// One channel of native-endian samples; the sound server converts from the device's own format.
struct AudioFormat {
  SampleFormat sample = SampleFormat::float32;
  int rate = 24000;
  std::size_t framesPerBuffer = 2048;
};

struct AudioInputError {
  bool noInput = false;  // there is no input device to record from
  std::string description;
};

// The default microphone as a stream of buffers.
class AudioInput {
 public:
  // Both run on the audio thread: each buffer of whole samples, and the end of the stream when the
  // input goes away on its own.
  using BufferHandler = std::function<void(const void* samples, std::size_t bytes)>;
  using EndHandler = std::function<void()>;

  virtual ~AudioInput() = default;
  virtual std::optional<AudioInputError> start(const AudioFormat& format, BufferHandler onBuffer,
                                               EndHandler onEnded) = 0;
  // No handler runs once this returns. Idempotent.
  virtual void stop() = 0;
};

using AudioInputFactory = std::function<std::unique_ptr<AudioInput>()>;

}  // namespace quorvel
