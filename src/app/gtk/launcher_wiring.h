#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/scheduler.h"
#include "desktop/appearance.h"
#include "launcher/launcher_panel_controller.h"

typedef struct _GtkWidget GtkWidget;

namespace quorvel {

class LauncherPanel;

// The launcher panel and its controller, built together at start-up. Main loop only.
class LauncherWiring {
 public:
  LauncherWiring(FilenameSearch& filenameSearch, LauncherActions& actions, LauncherPanelDictation* dictation,
                 LauncherPanelController::Applications applications,
                 std::function<std::optional<std::string>()> webEngine, LauncherPanelController::Shell shell,
                 LauncherPanelController::Options options);
  ~LauncherWiring();
  LauncherWiring(const LauncherWiring&) = delete;
  LauncherWiring& operator=(const LauncherWiring&) = delete;

  LauncherPanelController& controller() { return *controller_; }
  GtkWidget* window() const;
  void applyColors(const NativeColors& colors);
  // Runs `then` once after the panel's first frame (or its hiding, should that come first), posted so
  // that the frame reaches the screen first.
  void afterFirstFrame(Scheduler& scheduler, std::function<void()> then);

 private:
  void firstFrameCame();
  void forgetFirstFrame();

  std::unique_ptr<LauncherPanel> panel_;
  std::unique_ptr<LauncherPanelController> controller_;
  Scheduler* firstFrameScheduler_ = nullptr;
  std::function<void()> afterFirstFrame_;
  unsigned long firstDrawHandler_ = 0;
  unsigned long firstHideHandler_ = 0;
};

}  // namespace quorvel
