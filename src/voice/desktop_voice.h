#pragma once

#include <memory>

#include "core/scheduler.h"
#include "voice/launcher_dictation.h"
#include "voice/voice_recognition.h"

namespace quorvel {

// The voice controllers wired to this desktop: the sound server's default source, the local
// recogniser in the program's resources, in-process PocketSphinx, and the standard preference store.
std::shared_ptr<LauncherDictation> makeDesktopLauncherDictation(Scheduler& scheduler);
std::shared_ptr<VoiceRecognition> makeDesktopVoiceRecognition(Scheduler& scheduler);

}  // namespace quorvel
