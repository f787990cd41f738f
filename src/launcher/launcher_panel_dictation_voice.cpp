#include "launcher/launcher_panel_dictation_voice.h"

namespace quorvel {

LauncherPanelVoiceDictation::LauncherPanelVoiceDictation(std::shared_ptr<LauncherDictation> dictation)
    : dictation_(std::move(dictation)) {}

LauncherPanelVoiceDictation::~LauncherPanelVoiceDictation() { listen({}); }

LauncherPanelDictation::Status LauncherPanelVoiceDictation::status() const {
  using Kind = LauncherDictation::State::Kind;
  const LauncherDictation::State& state = dictation_->state();
  Phase phase = Phase::idle;
  switch (state.kind()) {
    case Kind::idle:
      phase = Phase::idle;
      break;
    case Kind::permission:
      phase = Phase::permission;
      break;
    case Kind::recording:
      phase = Phase::recording;
      break;
    case Kind::transcribing:
      phase = Phase::transcribing;
      break;
    case Kind::message:
      phase = Phase::message;
      break;
  }
  return {phase, state.message()};
}

void LauncherPanelVoiceDictation::toggle() { dictation_->toggle(); }

void LauncherPanelVoiceDictation::cancel() { dictation_->cancel(); }

void LauncherPanelVoiceDictation::listen(Listener listener) {
  dictation_->canRecord = std::move(listener.canRecord);
  dictation_->changed = std::move(listener.changed);
  dictation_->onText = std::move(listener.onText);
}

}  // namespace quorvel
