#pragma once

#include <string>

#include "voice/audio_input.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace quorvel {

// Records the sound server's default source (PulseAudio, or PipeWire's PulseAudio service) on the
// client library's own thread; the server converts to the requested format.
class PulseAudioInput final : public AudioInput {
 public:
  explicit PulseAudioInput(std::string streamName);
  ~PulseAudioInput() override;
  PulseAudioInput(const PulseAudioInput&) = delete;
  PulseAudioInput& operator=(const PulseAudioInput&) = delete;

  std::optional<AudioInputError> start(const AudioFormat& format, BufferHandler onBuffer,
                                       EndHandler onEnded) override;
  void stop() override;

 private:
  static void contextStateChanged(pa_context* context, void* self);
  static void streamStateChanged(pa_stream* stream, void* self);
  static void streamReadable(pa_stream* stream, std::size_t bytes, void* self);
  AudioInputError failure(bool noInput);

  std::string streamName_;
  BufferHandler onBuffer_;
  EndHandler onEnded_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool recording_ = false;  // the stream reached the ready state; guarded by the loop's lock
};

}  // namespace quorvel
