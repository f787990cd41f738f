#pragma once

#include <optional>
#include <string>

namespace quorvel {

// The primary selection as text, read through wlr-data-control (sway, Hyprland, KDE Plasma), which
// answers a client that has no window and no keyboard focus. Blocks until the selection's owner has
// written it, at most a few seconds.
struct DataControlSelection {
  bool offered = false;  // the compositor offers data control with primary selections
  std::optional<std::string> text;
};
DataControlSelection readPrimarySelectionThroughDataControl();

}  // namespace quorvel
