#pragma once

#include <optional>
#include <string>
#include <vector>

#include "voice/app_folders.h"

namespace quorvel {

// Where the local recogniser and its model files are, and how it is called.
struct DictationRuntime {
  std::string executable;
  std::string models;

  // resources/local-voice/asr_infer, with the models in $HALVANE_LOCAL_VOICE_MODELS or else in the first
  // Halvane/local-voice folder holding every model file, looked for in the application-support folder and
  // then in each shared data folder (the application-support one when none does); absent when the
  // resources or the application-support folder is unknown.
  static std::optional<DictationRuntime> configured(const AppFolders& folders);

  // The program is executable and every model file is readable with exactly its listed size.
  bool available() const;
  std::vector<std::string> arguments(const std::string& audio) const;
};

}  // namespace quorvel
