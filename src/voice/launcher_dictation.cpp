#include "voice/launcher_dictation.h"

#include <stdexcept>

#include "core/log.h"
#include "core/uuid.h"
#include "voice/dictation_wave.h"

namespace quorvel {

namespace {

constexpr Milliseconds recordingLimit{11300};
constexpr Milliseconds transcriptionLimit{90000};
constexpr std::size_t shortestRecordingBytes = 12000;  // 0.25 s
constexpr std::size_t fewestAudibleFrames = 241;

constexpr char notInstalled[] = "Local speech recognition isn’t installed on this computer.";
constexpr char noUsageDescription[] = "This build can’t request microphone access.";
constexpr char microphoneUnavailable[] =
    "Microphone unavailable. Check your computer’s microphone privacy settings.";
constexpr char accessGranted[] = "Microphone access granted. Click the microphone to record.";
constexpr char microphoneFailed[] = "Couldn’t start the microphone. Check your audio input and try again.";
constexpr char tooShort[] = "Recording too short. Try speaking again.";
constexpr char noSpeech[] = "No speech detected. Try again.";
constexpr char cannotTranscribe[] =
    "Couldn’t start local transcription. Check the installed runtime and models.";
constexpr char transcriptionFailed[] = "Local transcription failed. Try again or type to search.";
constexpr char nothingRecognized[] = "No speech recognized. Try again.";
constexpr char timedOut[] = "Local transcription timed out. Try a shorter recording.";

}  // namespace

bool LauncherDictation::State::active() const {
  return kind_ == Kind::permission || kind_ == Kind::recording || kind_ == Kind::transcribing;
}

std::optional<std::string> LauncherDictation::State::message() const {
  switch (kind_) {
    case Kind::idle: return std::nullopt;
    case Kind::permission: return "Waiting for microphone access…";
    case Kind::recording: return "Listening locally… Click the microphone again to transcribe.";
    case Kind::transcribing: return "Transcribing on this computer…";
    case Kind::message: return text_;
  }
  return std::nullopt;
}

LauncherDictation::LauncherDictation(Scheduler& scheduler, std::shared_ptr<VoicePermissions> permissions,
                                     AudioInputFactory makeAudioInput, AppFolders folders)
    : scheduler_(scheduler),
      permissions_(std::move(permissions)),
      makeAudioInput_(std::move(makeAudioInput)),
      folders_(std::move(folders)),
      lease_(randomUUID()) {}

LauncherDictation::~LauncherDictation() { timer_.cancel(); }

void LauncherDictation::show(State state) {
  state_ = std::move(state);
  if (changed) changed();
}

void LauncherDictation::toggle() {
  switch (state_.kind()) {
    case State::Kind::idle:
    case State::Kind::message: requestRecording(); break;
    case State::Kind::permission:
    case State::Kind::transcribing: cancel(); break;
    case State::Kind::recording: finishRecording(); break;
  }
}

void LauncherDictation::cancel() {
  if (state_.kind() == State::Kind::idle) return;
  lease_ = randomUUID();
  timer_.cancel();
  timer_ = {};
  if (capture_) capture_->stop();
  capture_.reset();
  if (worker_) worker_->stop();
  worker_.reset();
  runtime_.reset();
  show(State::idle());
}

void LauncherDictation::requestRecording() {
  if (!canRecord || !canRecord()) return;
  auto runtime = DictationRuntime::configured(folders_);
  if (!runtime || !runtime->available()) return show(State::message(notInstalled));
  auto description = folders_.metadataString("NSMicrophoneUsageDescription");
  if (!description || description->empty()) return show(State::message(noUsageDescription));
  runtime_ = runtime;
  switch (permissions_->microphoneStatus()) {
    case Authorization::authorized: return beginRecording();
    case Authorization::notDetermined: {
      show(State::permission());
      permissions_->requestMicrophone(guard_.onMainLoop(scheduler_, [this, lease = lease_](bool granted) {
        if (lease_ != lease || state_.kind() != State::Kind::permission) return;
        if (!granted) return show(State::message(microphoneUnavailable));
        if (canRecord && canRecord()) return beginRecording();
        show(State::message(accessGranted));
      }));
      return;
    }
    default: return show(State::message(microphoneUnavailable));
  }
}

void LauncherDictation::beginRecording() {
  auto capture = std::make_unique<DictationCapture>(makeAudioInput_ ? makeAudioInput_() : nullptr);
  if (auto error = capture->start()) {
    logLine("Dictation microphone failed: " + *error);
    capture->stop();
    return show(State::message(microphoneFailed));
  }
  capture_ = std::move(capture);
  show(State::recording());
  schedule(recordingLimit, [](LauncherDictation& self) { self.finishRecording(); });
}

void LauncherDictation::schedule(Milliseconds delay, std::function<void(LauncherDictation&)> action) {
  timer_.cancel();
  timer_ = scheduler_.postAfter(delay, guard_.wrap([this, lease = lease_, action = std::move(action)] {
    if (lease_ == lease) action(*this);
  }));
}

void LauncherDictation::finishRecording() {
  timer_.cancel();
  timer_ = {};
  if (!capture_ || !runtime_) return;
  capture_->stop();
  auto capture = std::move(capture_);
  DictationRuntime runtime = *runtime_;
  runtime_.reset();
  auto recorded = capture->samples();
  if (recorded.pcm.size() < shortestRecordingBytes) return show(State::message(tooShort));
  if (recorded.audibleFrames < fewestAudibleFrames) return show(State::message(noSpeech));

  std::unique_ptr<DictationWorker> worker;
  try {
    worker = std::make_unique<DictationWorker>(scheduler_, runtime, dictationWave(recorded.pcm));
    worker->launch(guard_.wrap([this, lease = lease_] { finishTranscription(lease); }));
  } catch (const std::exception& error) {
    logLine(std::string("Local transcription did not start: ") + error.what());
    return show(State::message(cannotTranscribe));
  }
  worker_ = std::move(worker);
  show(State::transcribing());
  schedule(transcriptionLimit, [](LauncherDictation& self) {
    self.cancel();
    self.show(State::message(timedOut));
  });
}

void LauncherDictation::finishTranscription(const std::string& request) {
  if (lease_ != request || !worker_) return;
  timer_.cancel();
  timer_ = {};
  auto text = worker_->readText();
  worker_->cleanUp();
  worker_.reset();
  if (!text) return show(State::message(transcriptionFailed));
  std::string clean = transcript(*text);
  if (clean.empty()) return show(State::message(nothingRecognized));
  show(State::idle());
  if (onText) onText(clean);
}

}  // namespace quorvel
