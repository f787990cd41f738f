#pragma once

#include <functional>

#include "core/glib_ptr.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _AppIndicator AppIndicator;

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

  explicit StatusMenu(Actions actions);
  ~StatusMenu();
  StatusMenu(const StatusMenu&) = delete;
  StatusMenu& operator=(const StatusMenu&) = delete;

  // The disabled warning item shown when Shift+Space could not be registered; added once.
  void showShortcutWarning();

 private:
  Actions actions_;
  GObjectPtr<AppIndicator> indicator_;
  // Held by a reference of its own until destroyed.
  GObjectPtr<GtkWidget> menu_;
  bool warned_ = false;
};

}  // namespace quorvel
