#include "voice/voice_capture_session.h"

#include <cstring>
#include <vector>

namespace quorvel {

VoiceCaptureSession::VoiceCaptureSession(std::unique_ptr<AudioInput> input)
    : engine(std::move(input)), request(std::make_shared<SpeechAudioRequest>()) {}

VoiceCaptureSession::~VoiceCaptureSession() { stop(); }

std::optional<AudioInputError> VoiceCaptureSession::startEngine(const AudioFormat& format) {
  if (!engine) return AudioInputError{true, "No audio input."};
  hasTap = true;
  std::weak_ptr<SpeechAudioRequest> weakRequest = request;
  return engine->start(
      format,
      [weakRequest](const void* data, std::size_t bytes) {
        auto target = weakRequest.lock();
        if (!target) return;
        std::vector<std::int16_t> samples(bytes / sizeof(std::int16_t));
        std::memcpy(samples.data(), data, samples.size() * sizeof(std::int16_t));
        target->append(samples.data(), samples.size());
      },
      [weakRequest] {
        if (auto target = weakRequest.lock()) target->endAudio();
      });
}

void VoiceCaptureSession::stop() {
  if (engine) engine->stop();
  hasTap = false;
  request->endAudio();
  if (recognition) recognition->cancel();
  recognition.reset();
}

}  // namespace quorvel
