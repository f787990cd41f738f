// The voice module's entry: the program finds `quorvel_voice_devices` by name once it has loaded the module.
#include "voice/pocketsphinx_recognizer.h"
#include "voice/pulse_audio_input.h"
#include "voice/voice_devices.h"

namespace quorvel {
namespace {

class DesktopVoiceDevices final : public VoiceDevices {
 public:
  std::unique_ptr<AudioInput> makeAudioInput(const std::string& streamName) override {
    return std::make_unique<PulseAudioInput>(streamName);
  }
  std::shared_ptr<SpeechRecognizer> makeRecognizer(const std::string& language) override {
    return PocketSphinxRecognizer::forLanguage(language);
  }
};

}  // namespace
}  // namespace quorvel

extern "C" __attribute__((visibility("default"))) quorvel::VoiceDevices* quorvel_voice_devices() {
  static quorvel::DesktopVoiceDevices devices;
  return &devices;
}
