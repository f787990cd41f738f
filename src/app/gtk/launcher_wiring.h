#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

 private:
  std::unique_ptr<LauncherPanel> panel_;
  std::unique_ptr<LauncherPanelController> controller_;
};

}  // namespace quorvel
