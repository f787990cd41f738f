#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "keyboard/gtk/frontmost_application_wayland.h"
#include "keyboard/keyboard_bridge.h"

namespace quorvel {

// The application in front on X11: the root window's _NET_ACTIVE_WINDOW, its window described by
// _GTK_APPLICATION_ID, WM_CLASS or _NET_WM_PID and matched to a desktop entry. The program's own
// windows carry its process id. On Wayland the compositor's foreign toplevel management tells it where
// offered; elsewhere it reports nothing. Main loop only.
class FrontmostApplicationWatch {
 public:
  using Changed = std::function<void(const FrontmostApplication&)>;

  explicit FrontmostApplicationWatch(Changed changed);
  ~FrontmostApplicationWatch();
  FrontmostApplicationWatch(const FrontmostApplicationWatch&) = delete;
  FrontmostApplicationWatch& operator=(const FrontmostApplicationWatch&) = delete;

  // The application whose window is active now, if any.
  std::optional<FrontmostApplication> current() const;
  // False where neither X11 nor the compositor tells it: nothing will be reported.
  bool watching() const { return watching_; }

 private:
  static int onRootEvent(void* xevent, void* event, void* self);

  Changed changed_;
  bool watching_ = false;
  std::unique_ptr<ForeignToplevelWatch> wayland_;
};

}  // namespace quorvel
