#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/background_work.h"
#include "core/preference_store.h"
#include "core/scheduler.h"
#include "voice/app_folders.h"
#include "voice/audio_input.h"
#include "voice/platform_permissions.h"
#include "voice/speech_recognizer.h"
#include "voice/voice_capture_session.h"

namespace quorvel {

// Speech transcription for the workspace's voice page: records the default microphone, streams it
// to the recogniser for `language` and keeps `text` = what the page had, then the transcription.
// Main thread only; late callbacks are silenced by its guard when it goes.
class VoiceRecognition {
 public:
  using ChangeHandler = std::function<void(const std::string& text, const std::string& status, bool recording)>;

  VoiceRecognition(Scheduler& scheduler, std::shared_ptr<VoicePermissions> permissions,
                   SpeechRecognizerFactory makeRecognizer, AudioInputFactory makeAudioInput, AppFolders folders,
                   std::shared_ptr<PreferenceStore> preferences);
  ~VoiceRecognition();
  VoiceRecognition(const VoiceRecognition&) = delete;
  VoiceRecognition& operator=(const VoiceRecognition&) = delete;

  // Set by the caller before each start.
  std::string text;
  std::string language = "en-US";
  ChangeHandler changed;

  const std::string& status() const { return status_; }
  bool recording() const { return recordingID_.has_value(); }
  // True from an accepted start until the microphone runs or the attempt ends.
  bool requestingAccess() const { return requestingAccess_; }

  // Starts the permission checks and the recording, or stops a running one.
  void start();
  // Ends any recording and keeps the transcript.
  void stopRecording();
  void publish();

 private:
  void showStatus(std::string message);
  void fail(std::string message, const std::string& id);
  void authorizeSpeech(const std::string& id);
  void handleSpeechAuthorization(Authorization status, const std::string& id);
  void beginCapture(const std::string& id);
  void handleResult(const std::optional<SpeechResult>& result, const std::optional<std::string>& error,
                    const std::string& id);
  bool hasUsageDescription(const std::string& key) const;
  // A callback for any thread that runs `step` on the main loop while the controller exists and `id`
  // is still its recording.
  template <typename Step>
  auto forRecording(const std::string& id, Step step) const;

  Scheduler& scheduler_;
  std::shared_ptr<VoicePermissions> permissions_;
  SpeechRecognizerFactory makeRecognizer_;
  AudioInputFactory makeAudioInput_;
  AppFolders folders_;
  std::shared_ptr<PreferenceStore> preferences_;

  std::string status_ = "Ready to record.";
  std::unique_ptr<VoiceCaptureSession> capture_;
  std::optional<std::string> recordingID_;
  bool requestingAccess_ = false;
  std::string recordingPrefix_;
  std::shared_ptr<SpeechRecognizer> recognizer_;
  LifetimeGuard guard_;
};

}  // namespace quorvel
