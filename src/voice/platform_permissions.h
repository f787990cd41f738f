#pragma once

#include <functional>

namespace quorvel {

enum class Authorization { notDetermined, restricted, denied, authorized, unknown };

// The microphone and speech-recognition permissions the voice controllers ask for.
// Answers to requests may arrive on any thread.
class VoicePermissions {
 public:
  virtual ~VoicePermissions() = default;
  virtual Authorization microphoneStatus() = 0;
  virtual void requestMicrophone(std::function<void(bool granted)> answer) = 0;
  virtual Authorization speechStatus() = 0;
  virtual void requestSpeech(std::function<void(Authorization)> answer) = 0;
};

// The Linux desktop has no such permissions: everything is authorised, every request granted.
class DesktopVoicePermissions final : public VoicePermissions {
 public:
  Authorization microphoneStatus() override;
  void requestMicrophone(std::function<void(bool granted)> answer) override;
  Authorization speechStatus() override;
  void requestSpeech(std::function<void(Authorization)> answer) override;
};

}  // namespace quorvel
