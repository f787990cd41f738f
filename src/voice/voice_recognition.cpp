#include "voice/voice_recognition.h"

#include "core/preferences.h"
#include "core/text.h"
#include "core/uuid.h"

namespace quorvel {

namespace {

constexpr char missingDescriptions[] = "This build is missing permission descriptions. Update the app and try again.";
constexpr char microphoneRefused[] = "Allow Quorvel to use the microphone in your system’s privacy settings.";
constexpr char microphoneRestricted[] = "Microphone access is restricted. Contact your device administrator.";
constexpr char microphoneUnknown[] = "Could not determine microphone permission. Check privacy settings.";
constexpr char speechNotGranted[] =
    "Speech recognition permission was not granted. Click Start recording to try again.";
constexpr char speechDenied[] = "Allow Quorvel to use speech recognition in your system’s privacy settings.";
constexpr char speechRestricted[] = "Speech recognition is restricted. Contact your device administrator.";
constexpr char speechUnknown[] = "Could not determine speech permission. Check privacy settings.";
// Recognition runs on this computer, so a missing language is a missing model: say which, and how to get it.
constexpr char chineseModelMissing[] =
    "The Chinese speech model is not installed. Add a PocketSphinx zh-cn model to /usr/share/pocketsphinx/model, "
    "or choose English.";
constexpr char englishModelMissing[] =
    "The English speech model is not installed. Install the pocketsphinx-en-us package, then try again.";
constexpr char noAudioInput[] = "No audio input available. Connect a microphone and check Sound settings.";

}  // namespace

VoiceRecognition::VoiceRecognition(Scheduler& scheduler, std::shared_ptr<VoicePermissions> permissions,
                                   SpeechRecognizerFactory makeRecognizer, AudioInputFactory makeAudioInput,
                                   AppFolders folders, std::shared_ptr<PreferenceStore> preferences)
    : scheduler_(scheduler),
      permissions_(std::move(permissions)),
      makeRecognizer_(std::move(makeRecognizer)),
      makeAudioInput_(std::move(makeAudioInput)),
      folders_(std::move(folders)),
      preferences_(std::move(preferences)) {}

VoiceRecognition::~VoiceRecognition() = default;

template <typename Step>
auto VoiceRecognition::forRecording(const std::string& id, Step step) const {
  return guard_.onMainLoop(scheduler_, [this, id, step = std::move(step)](auto... arguments) {
    if (recordingID_ == id) step(std::move(arguments)...);
  });
}

void VoiceRecognition::publish() {
  if (changed) changed(text, status_, recordingID_.has_value());
}

void VoiceRecognition::showStatus(std::string message) {
  status_ = std::move(message);
  publish();
}

void VoiceRecognition::fail(std::string message, const std::string& id) {
  if (recordingID_ != id) return;
  stopRecording();
  showStatus(std::move(message));
}

bool VoiceRecognition::hasUsageDescription(const std::string& key) const {
  auto value = folders_.metadataString(key);
  return value && !text::trimmed(*value).empty();
}

void VoiceRecognition::start() {
  if (recordingID_) return stopRecording();
  if (!hasUsageDescription("NSMicrophoneUsageDescription") ||
      !hasUsageDescription("NSSpeechRecognitionUsageDescription"))
    return showStatus(missingDescriptions);
  std::string id = randomUUID();
  recordingID_ = id;
  requestingAccess_ = true;
  showStatus("Checking microphone permission…");
  publish();
  switch (permissions_->microphoneStatus()) {
    case Authorization::notDetermined:
      permissions_->requestMicrophone(forRecording(id, [this, id](bool granted) {
        if (granted) authorizeSpeech(id);
        else fail(microphoneRefused, id);
      }));
      return;
    case Authorization::restricted: return fail(microphoneRestricted, id);
    case Authorization::denied: return fail(microphoneRefused, id);
    case Authorization::authorized: return authorizeSpeech(id);
    case Authorization::unknown: return fail(microphoneUnknown, id);
  }
}

void VoiceRecognition::authorizeSpeech(const std::string& id) {
  if (recordingID_ != id) return;
  showStatus("Checking speech recognition permission…");
  Authorization status = permissions_->speechStatus();
  if (status != Authorization::notDetermined) return handleSpeechAuthorization(status, id);
  permissions_->requestSpeech(
      forRecording(id, [this, id](Authorization answer) { handleSpeechAuthorization(answer, id); }));
}

void VoiceRecognition::handleSpeechAuthorization(Authorization status, const std::string& id) {
  if (recordingID_ != id) return;
  switch (status) {
    case Authorization::notDetermined: return fail(speechNotGranted, id);
    case Authorization::denied: return fail(speechDenied, id);
    case Authorization::restricted: return fail(speechRestricted, id);
    case Authorization::authorized: return beginCapture(id);
    case Authorization::unknown: return fail(speechUnknown, id);
  }
}

void VoiceRecognition::beginCapture(const std::string& id) {
  if (recordingID_ != id) return;
  preferences::setSpeechLanguage(*preferences_, language);
  auto recognizer = makeRecognizer_ ? makeRecognizer_(language) : nullptr;
  if (!recognizer || !recognizer->available()) {
    return fail(language == "zh-CN" ? chineseModelMissing : englishModelMissing, id);
  }
  capture_ = std::make_unique<VoiceCaptureSession>(makeAudioInput_ ? makeAudioInput_() : nullptr);
  recognizer_ = recognizer;
  recordingPrefix_ = text;
  if (!recordingPrefix_.empty() && !recordingPrefix_.ends_with('\n')) recordingPrefix_ += '\n';
  capture_->recognition = recognizer->recognize(
      capture_->request, forRecording(id, [this, id](std::optional<SpeechResult> result, std::optional<std::string> error) {
        handleResult(result, error, id);
      }));
  // The sound server converts the default source to the recogniser's format; no source is no input.
  if (auto error = capture_->startEngine(recognizer->audioFormat())) {
    if (error->noInput) return fail(noAudioInput, id);
    return fail("Could not start recording: " + error->description + " Check your audio input and try again.", id);
  }
  requestingAccess_ = false;
  showStatus("Recording… Stop recording to edit the transcript.");
  publish();
}

void VoiceRecognition::handleResult(const std::optional<SpeechResult>& result,
                                    const std::optional<std::string>& error, const std::string& id) {
  if (result) {
    text = recordingPrefix_ + result->text;
    publish();
    if (result->final) {
      stopRecording();
      showStatus("Recognition finished. Your transcript was kept. Start recording to continue.");
    }
    return;
  }
  if (error)
    fail("Speech recognition stopped: " + *error + " Check your microphone and connection. Your transcript was kept.",
         id);
}

void VoiceRecognition::stopRecording() {
  recordingID_.reset();
  requestingAccess_ = false;
  if (capture_) capture_->stop();
  capture_.reset();
  recognizer_.reset();
  showStatus("Recording stopped. Your transcript was kept.");
}

}  // namespace quorvel
