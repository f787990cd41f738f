#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Where no portal binds Shift+Space and Quorvel cannot add the shortcut itself, a compositor configured
// by a text file takes one line that runs the toggle command.
struct CompositorShortcutLine {
  std::string compositor;  // as the user knows it: "sway", "Hyprland"
  std::string line;
  std::string file;  // the configuration file the line goes in, "~/" for the home folder

  bool operator==(const CompositorShortcutLine&) const = default;
};

// The line for the compositor named in `currentDesktop` ($XDG_CURRENT_DESKTOP, a colon-separated list);
// absent for every other desktop.
std::optional<CompositorShortcutLine> compositorShortcutLine(std::string_view currentDesktop, std::string_view command);

}  // namespace quorvel
