#include "voice/desktop_voice.h"

#include "core/bundle_module.h"
#include "voice/voice_devices.h"

namespace quorvel {
namespace {

constinit BundleModule<VoiceDevices> voiceModule(voiceDevicesModuleName, voiceDevicesEntry);

// Without the module there is no input and no recogniser: the controllers say so as for a missing device.
AudioInputFactory audioInput(const char* streamName) {
  return [streamName]() -> std::unique_ptr<AudioInput> {
    VoiceDevices* devices = voiceModule.get();
    return devices ? devices->makeAudioInput(streamName) : nullptr;
  };
}

}  // namespace

void preloadDesktopVoice() { voiceModule.preload(); }

bool desktopSpeechModelInstalled(const std::string& language) {
  VoiceDevices* devices = voiceModule.get();
  return devices && devices->makeRecognizer(language);
}

std::shared_ptr<LauncherDictation> makeDesktopLauncherDictation(Scheduler& scheduler) {
  return std::make_shared<LauncherDictation>(scheduler, std::make_shared<DesktopVoicePermissions>(),
                                             audioInput("Dictation"), AppFolders::current());
}

std::shared_ptr<VoiceRecognition> makeDesktopVoiceRecognition(Scheduler& scheduler) {
  return std::make_shared<VoiceRecognition>(
      scheduler, std::make_shared<DesktopVoicePermissions>(),
      [](const std::string& language) -> std::shared_ptr<SpeechRecognizer> {
        VoiceDevices* devices = voiceModule.get();
        return devices ? devices->makeRecognizer(language) : nullptr;
      },
      audioInput("Speech transcription"), AppFolders::current(), PreferenceStore::standard());
}

}  // namespace quorvel
