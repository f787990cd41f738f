#pragma once

#include <functional>
#include <memory>

namespace quorvel {

// The tray item and its menu. Without a tray host the item is simply not shown.
class StatusMenu {
 public:
  struct Actions {
    std::function<void()> openSearch;
    std::function<void()> showSettings;  // absent until the workspace window exists
    std::function<void()> showSetup;     // absent until the setup guide exists
    std::function<void()> quit;
  };

  virtual ~StatusMenu() = default;

  // The disabled warning item shown when Shift+Space could not be registered; added once.
  virtual void showShortcutWarning() = 0;
};

// What the tray module provides: the tray and its libraries load only when the item is first built.
class TrayModule {
 public:
  virtual ~TrayModule() = default;
  virtual std::unique_ptr<StatusMenu> makeStatusMenu(StatusMenu::Actions actions) = 0;
};

// The module's one exported symbol: a function taking nothing and returning its `TrayModule`.
inline constexpr const char* trayModuleEntry = "quorvel_tray";
inline constexpr const char* trayModuleName = "quorvel-tray.so";

}  // namespace quorvel
