#pragma once

#include <gdk/gdk.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace quorvel {

// Shift+Space for the whole desktop: grabbed on the X root window for as long as the object lives.
// `status` is 0 when the grab holds, else the X error (BadAccess when another program owns the keys) or
// `notOnX11`. The action runs on the main loop. Main loop only.
class GlobalShortcut {
 public:
  // No X display (a Wayland session): `quorvel --toggle` bound to a desktop shortcut stands in.
  static constexpr std::int32_t notOnX11 = -1;

  explicit GlobalShortcut(std::function<void()> invoke);
  ~GlobalShortcut();
  GlobalShortcut(const GlobalShortcut&) = delete;
  GlobalShortcut& operator=(const GlobalShortcut&) = delete;

  std::int32_t status() const { return status_; }

 private:
  void ungrab();
  static GdkFilterReturn onEvent(GdkXEvent* xevent, GdkEvent* event, gpointer self);

  std::function<void()> invoke_;
  std::int32_t status_ = 0;
  GdkWindow* root_ = nullptr;
  unsigned keycode_ = 0;
  unsigned lockMask_ = 0;
  // Shift with each combination of Caps Lock, Num Lock and Scroll Lock.
  std::vector<unsigned> modifiers_;
  bool grabbed_ = false;
  // Auto-repeat of a held Space must not toggle again.
  bool held_ = false;
};

}  // namespace quorvel
