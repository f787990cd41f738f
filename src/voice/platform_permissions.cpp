#include "voice/platform_permissions.h"

namespace quorvel {

Authorization DesktopVoicePermissions::microphoneStatus() { return Authorization::authorized; }

void DesktopVoicePermissions::requestMicrophone(std::function<void(bool granted)> answer) { answer(true); }

Authorization DesktopVoicePermissions::speechStatus() { return Authorization::authorized; }

void DesktopVoicePermissions::requestSpeech(std::function<void(Authorization)> answer) {
  answer(Authorization::authorized);
}

}  // namespace quorvel
