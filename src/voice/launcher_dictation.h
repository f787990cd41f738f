#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/background_work.h"
#include "core/scheduler.h"
#include "voice/app_folders.h"
#include "voice/audio_input.h"
#include "voice/dictation_capture.h"
#include "voice/dictation_runtime.h"
#include "voice/dictation_worker.h"
#include "voice/platform_permissions.h"

namespace quorvel {

// Offline dictation for the launcher: the microphone button records up to 11.3 s, the local
// recogniser transcribes the recording (at most 90 s) and the cleaned transcript goes to `onText`.
// Main thread only; late callbacks are silenced by its guard when it goes.
class LauncherDictation {
 public:
  class State {
   public:
    enum class Kind { idle, permission, recording, transcribing, message };

    static State idle() { return State(Kind::idle); }
    static State permission() { return State(Kind::permission); }
    static State recording() { return State(Kind::recording); }
    static State transcribing() { return State(Kind::transcribing); }
    static State message(std::string text) { return State(Kind::message, std::move(text)); }

    Kind kind() const { return kind_; }
    bool active() const;
    // The line shown under the search field.
    std::optional<std::string> message() const;
    bool operator==(const State&) const = default;

   private:
    explicit State(Kind kind, std::string text = {}) : kind_(kind), text_(std::move(text)) {}
    Kind kind_;
    std::string text_;
  };

  LauncherDictation(Scheduler& scheduler, std::shared_ptr<VoicePermissions> permissions,
                    AudioInputFactory makeAudioInput, AppFolders folders);
  ~LauncherDictation();
  LauncherDictation(const LauncherDictation&) = delete;
  LauncherDictation& operator=(const LauncherDictation&) = delete;

  const State& state() const { return state_; }

  // Called after every change of state.
  std::function<void()> changed;
  // Receives a finished, non-empty transcript.
  std::function<void(const std::string&)> onText;
  // Asked before recording starts: the launcher panel is visible and key.
  std::function<bool()> canRecord;

  // The microphone button: starts recording, finishes it, or cancels waiting and transcribing.
  void toggle();
  // Ends whatever runs and returns to idle, then calls `changed`; does nothing in idle.
  void cancel();

  // The recogniser's raw output cleaned to the text for the search field.
  static std::string transcript(std::string_view raw);

 private:
  void requestRecording();
  void beginRecording();
  void schedule(Milliseconds delay, std::function<void(LauncherDictation&)> action);
  void finishRecording();
  void finishTranscription(const std::string& request);
  void show(State state);

  Scheduler& scheduler_;
  std::shared_ptr<VoicePermissions> permissions_;
  AudioInputFactory makeAudioInput_;
  AppFolders folders_;

  State state_ = State::idle();
  std::optional<DictationRuntime> runtime_;
  std::unique_ptr<DictationCapture> capture_;
  std::unique_ptr<DictationWorker> worker_;
  std::string lease_;
  TaskHandle timer_;
  LifetimeGuard guard_;
};

}  // namespace quorvel
