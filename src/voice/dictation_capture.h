#pragma once

#include <memory>
#include <optional>
#include <string>

#include "voice/audio_input.h"
#include "voice/dictation_samples.h"

namespace quorvel {

// One dictation recording from the default microphone, as 24 kHz mono float converted to 16-bit PCM.
class DictationCapture {
 public:
  explicit DictationCapture(std::unique_ptr<AudioInput> engine);
  // Stops the engine when it still runs.
  ~DictationCapture();
  DictationCapture(const DictationCapture&) = delete;
  DictationCapture& operator=(const DictationCapture&) = delete;

  // The engine's error description on failure.
  std::optional<std::string> start();
  // Stops the engine and removes the tap, when installed.
  void stop();
  bool tapInstalled() const { return tapInstalled_; }
  DictationSamples::Snapshot samples() const { return samples_->snapshot(); }

 private:
  std::unique_ptr<AudioInput> engine_;
  std::shared_ptr<DictationSamples> samples_;
  bool tapInstalled_ = false;
};

}  // namespace quorvel
