#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "voice/audio_input.h"

namespace quorvel {

struct SpeechResult {
  std::string text;  // the whole transcription of the recording so far
  bool final = false;
};

// Called by a recognition task on its own thread with a result or an error description.
using SpeechResultHandler = std::function<void(std::optional<SpeechResult>, std::optional<std::string>)>;

// The audio of one recording on its way to the recogniser: appended by the audio thread, taken by
// the recognition task's thread.
class SpeechAudioRequest {
 public:
  enum class Next { audio, ended, cancelled };

  void append(const std::int16_t* samples, std::size_t count);
  void endAudio();
  void cancel();
  bool cancelled();
  // Blocks until there is audio (moved into `samples`), the audio has ended or the task is cancelled.
  Next wait(std::vector<std::int16_t>& samples);

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  std::vector<std::int16_t> pending_;
  bool ended_ = false;
  bool cancelled_ = false;
};

// A running recognition; cancelling ends it without further results.
class SpeechRecognitionTask {
 public:
  virtual ~SpeechRecognitionTask() = default;
  virtual void cancel() = 0;
};

// A recogniser for one language.
class SpeechRecognizer {
 public:
  virtual ~SpeechRecognizer() = default;
  virtual bool available() const = 0;
  // The audio it takes: one channel of 16-bit samples at its rate.
  virtual AudioFormat audioFormat() const = 0;
  // Partial results while audio arrives, a final result once it has ended.
  virtual std::unique_ptr<SpeechRecognitionTask> recognize(std::shared_ptr<SpeechAudioRequest> request,
                                                           SpeechResultHandler handler) = 0;
};

// The recogniser for a locale identifier such as "en-US", or null when there is none.
using SpeechRecognizerFactory = std::function<std::shared_ptr<SpeechRecognizer>(const std::string& language)>;

}  // namespace quorvel
