#pragma once

#include <memory>
#include <string>

#include "core/scheduler.h"
#include "voice/launcher_dictation.h"
#include "voice/voice_recognition.h"

namespace quorvel {

// The voice controllers wired to this desktop: the sound server's default source, the local
// recogniser in the program's resources, in-process PocketSphinx, and the standard preference store.
std::shared_ptr<LauncherDictation> makeDesktopLauncherDictation(Scheduler& scheduler);
std::shared_ptr<VoiceRecognition> makeDesktopVoiceRecognition(Scheduler& scheduler);
// Whether PocketSphinx has a model for the language here; false without the voice module.
bool desktopSpeechModelInstalled(const std::string& language);
// The sound server and PocketSphinx come with a module beside the program, loaded when first recorded with
// unless this has started loading it off the main loop.
void preloadDesktopVoice();

}  // namespace quorvel
