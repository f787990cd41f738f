#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "keyboard/keyboard_bridge.h"

namespace quorvel {

// The application in front on a Wayland compositor that offers wlr-foreign-toplevel-management (sway,
// Hyprland, labwc, ...): the activated toplevel's app id matched to a desktop entry, the program's own
// windows by its application id. Main loop only.
class ForeignToplevelWatch {
 public:
  using Changed = std::function<void(const FrontmostApplication&)>;

  // Absent where the display is not Wayland or the compositor does not tell its toplevels.
  static std::unique_ptr<ForeignToplevelWatch> forCompositor(Changed changed);
  ~ForeignToplevelWatch();
  ForeignToplevelWatch(const ForeignToplevelWatch&) = delete;
  ForeignToplevelWatch& operator=(const ForeignToplevelWatch&) = delete;

  std::optional<FrontmostApplication> current() const;

  // The compositor's objects and their listeners.
  struct Manager;

 private:
  ForeignToplevelWatch(std::unique_ptr<Manager> manager, Changed changed);

  std::unique_ptr<Manager> manager_;
  Changed changed_;
};

}  // namespace quorvel
