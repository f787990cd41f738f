#pragma once

#include <memory>
#include <optional>

#include "voice/audio_input.h"
#include "voice/speech_recognizer.h"

namespace quorvel {

// The audio engine, the recognition request and the running recognition of one recording, torn down
// together.
class VoiceCaptureSession {
 public:
  explicit VoiceCaptureSession(std::unique_ptr<AudioInput> input);
  // Runs stop().
  ~VoiceCaptureSession();
  VoiceCaptureSession(const VoiceCaptureSession&) = delete;
  VoiceCaptureSession& operator=(const VoiceCaptureSession&) = delete;

  // Starts the engine with a tap that appends every buffer to the request; the end of the input
  // ends the request's audio.
  std::optional<AudioInputError> startEngine(const AudioFormat& format);
  // Stops the engine, removes the tap, ends the request's audio and cancels the recognition.
  void stop();

  std::unique_ptr<AudioInput> engine;
  std::shared_ptr<SpeechAudioRequest> request;
  std::unique_ptr<SpeechRecognitionTask> recognition;
  bool hasTap = false;
};

}  // namespace quorvel
