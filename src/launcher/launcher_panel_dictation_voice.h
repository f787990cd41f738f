#pragma once

#include <memory>

#include "launcher/launcher_panel_dictation.h"
#include "voice/launcher_dictation.h"

namespace quorvel {

// Offline dictation as the launcher panel sees it.
class LauncherPanelVoiceDictation final : public LauncherPanelDictation {
 public:
  explicit LauncherPanelVoiceDictation(std::shared_ptr<LauncherDictation> dictation);
  ~LauncherPanelVoiceDictation() override;
  LauncherPanelVoiceDictation(const LauncherPanelVoiceDictation&) = delete;
  LauncherPanelVoiceDictation& operator=(const LauncherPanelVoiceDictation&) = delete;

  Status status() const override;
  void toggle() override;
  void cancel() override;
  void listen(Listener listener) override;

 private:
  std::shared_ptr<LauncherDictation> dictation_;
};

}  // namespace quorvel
