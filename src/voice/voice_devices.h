#pragma once

#include <memory>
#include <string>

#include "voice/audio_input.h"
#include "voice/speech_recognizer.h"

namespace quorvel {

// What the voice module provides: the sound server's input and in-process PocketSphinx, whose libraries
// the program loads only with the module.
class VoiceDevices {
 public:
  virtual ~VoiceDevices() = default;
  // The default source, under the stream name the sound server shows.
  virtual std::unique_ptr<AudioInput> makeAudioInput(const std::string& streamName) = 0;
  // Null when no model for the language is installed.
  virtual std::shared_ptr<SpeechRecognizer> makeRecognizer(const std::string& language) = 0;
};

// The module's one exported symbol: a function taking nothing and returning its `VoiceDevices`.
inline constexpr const char* voiceDevicesEntry = "quorvel_voice_devices";
inline constexpr const char* voiceDevicesModuleName = "quorvel-voice-devices.so";

}  // namespace quorvel
