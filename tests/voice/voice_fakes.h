#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "voice/audio_input.h"
#include "voice/platform_permissions.h"
#include "voice/speech_recognizer.h"

namespace quorvel::testing {

// The test's end of a microphone: it pushes buffers as the audio thread would.
struct MicrophoneFeed {
  std::optional<AudioInputError> failure;  // start() fails with this
  AudioFormat format;
  AudioInput::BufferHandler onBuffer;
  AudioInput::EndHandler onEnded;
  bool running = false;
  int starts = 0;

  void push(const std::vector<float>& samples) const { onBuffer(samples.data(), samples.size() * sizeof(float)); }
  void push(const std::vector<std::int16_t>& samples) const {
    onBuffer(samples.data(), samples.size() * sizeof(std::int16_t));
  }
};

class FakeAudioInput final : public AudioInput {
 public:
  explicit FakeAudioInput(std::shared_ptr<MicrophoneFeed> feed) : feed_(std::move(feed)) {}
  ~FakeAudioInput() override { stop(); }
  std::optional<AudioInputError> start(const AudioFormat& format, BufferHandler onBuffer, EndHandler onEnded) override {
    ++feed_->starts;
    if (feed_->failure) return feed_->failure;
    feed_->format = format;
    feed_->onBuffer = std::move(onBuffer);
    feed_->onEnded = std::move(onEnded);
    feed_->running = true;
    return std::nullopt;
  }
  void stop() override { feed_->running = false; }

 private:
  std::shared_ptr<MicrophoneFeed> feed_;
};

inline AudioInputFactory fakeMicrophone(std::shared_ptr<MicrophoneFeed> feed) {
  return [feed] { return std::make_unique<FakeAudioInput>(feed); };
}

// Permissions whose statuses a test sets and whose requests it answers when it likes.
class FakePermissions final : public VoicePermissions {
 public:
  Authorization microphone = Authorization::authorized;
  Authorization speech = Authorization::authorized;
  std::vector<std::function<void(bool)>> microphoneRequests;
  std::vector<std::function<void(Authorization)>> speechRequests;

  Authorization microphoneStatus() override { return microphone; }
  void requestMicrophone(std::function<void(bool)> answer) override { microphoneRequests.push_back(std::move(answer)); }
  Authorization speechStatus() override { return speech; }
  void requestSpeech(std::function<void(Authorization)> answer) override {
    speechRequests.push_back(std::move(answer));
  }
};

// A recogniser whose results the test delivers through the handler it was given.
class FakeRecognizer final : public SpeechRecognizer {
 public:
  struct Task final : SpeechRecognitionTask {
    bool* cancelled;
    explicit Task(bool* flag) : cancelled(flag) {}
    void cancel() override { *cancelled = true; }
  };

  bool isAvailable = true;
  SpeechResultHandler handler;
  std::shared_ptr<SpeechAudioRequest> request;
  bool cancelled = false;

  bool available() const override { return isAvailable; }
  AudioFormat audioFormat() const override { return {SampleFormat::int16, 16000, 1024}; }
  std::unique_ptr<SpeechRecognitionTask> recognize(std::shared_ptr<SpeechAudioRequest> audio,
                                                   SpeechResultHandler results) override {
    request = std::move(audio);
    handler = std::move(results);
    cancelled = false;
    return std::make_unique<Task>(&cancelled);
  }
};

}  // namespace quorvel::testing
