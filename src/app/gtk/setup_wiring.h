#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/background_work.h"
#include "workspace/gtk/web_windows.h"

namespace quorvel {

class PreferenceStore;
class Scheduler;

// The setup guide's window and its controller, built when first shown and let go when the guide ends.
// Main loop only.
class SetupWiring {
 public:
  struct Parts {
    Scheduler& scheduler;
    PreferenceStore& progressStore;
    // Drops the global shortcut, registers it again and answers whether that worked.
    std::function<bool()> retryShortcut;
    // Puts the compositor's shortcut line on the clipboard.
    std::function<void(const std::string&)> copyText;
    std::function<void(const std::string&)> appearanceChanged;
    // Each runs after the guide's window has been closed.
    std::function<void()> finished;
    std::function<void()> openDevices;
  };
  explicit SetupWiring(Parts parts);
  ~SetupWiring();
  SetupWiring(const SetupWiring&) = delete;
  SetupWiring& operator=(const SetupWiring&) = delete;

  // Builds the window when there is none (`path` tells its guide how Shift+Space reaches Quorvel) and
  // brings it to the front. A window closed by its button comes back as the user left it.
  void present(SetupWorkspace::ShortcutPath path);
  // The shortcut's path changed while the guide may be up (the portal answered).
  void setShortcutPath(SetupWorkspace::ShortcutPath path);
  bool visible() const;
  // The global shortcut was pressed while the guide is up.
  void shortcutPressed();

 private:
  void build(SetupWorkspace::ShortcutPath path);
  // Hides the guide and lets it go once the callback that finished it has returned.
  void close();

  Parts parts_;
  std::shared_ptr<SetupWorkspace> controller_;
  std::unique_ptr<SetupWindow> window_;
  LifetimeGuard guard_;
};

}  // namespace quorvel
