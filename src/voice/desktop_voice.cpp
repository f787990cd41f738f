#include "voice/desktop_voice.h"

#include "voice/pocketsphinx_recognizer.h"
#include "voice/pulse_audio_input.h"

namespace quorvel {

std::shared_ptr<LauncherDictation> makeDesktopLauncherDictation(Scheduler& scheduler) {
  return std::make_shared<LauncherDictation>(
      scheduler, std::make_shared<DesktopVoicePermissions>(),
      [] { return std::make_unique<PulseAudioInput>("Dictation"); }, AppFolders::current());
}

std::shared_ptr<VoiceRecognition> makeDesktopVoiceRecognition(Scheduler& scheduler) {
  return std::make_shared<VoiceRecognition>(
      scheduler, std::make_shared<DesktopVoicePermissions>(),
      [](const std::string& language) { return PocketSphinxRecognizer::forLanguage(language); },
      [] { return std::make_unique<PulseAudioInput>("Speech transcription"); }, AppFolders::current(),
      PreferenceStore::standard());
}

}  // namespace quorvel
