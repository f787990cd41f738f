#include "launcher/compositor_shortcut_line.h"

#include <glib.h>

namespace quorvel {

std::optional<CompositorShortcutLine> compositorShortcutLine(std::string_view currentDesktop, std::string_view command) {
  const std::string run(command);
  std::string_view rest = currentDesktop;
  while (!rest.empty()) {
    const auto end = rest.find(':');
    const std::string name(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (g_ascii_strcasecmp(name.c_str(), "sway") == 0)
      return CompositorShortcutLine{"sway", "bindsym Shift+space exec " + run, "~/.config/sway/config"};
    if (g_ascii_strcasecmp(name.c_str(), "Hyprland") == 0)
      return CompositorShortcutLine{"Hyprland", "bind = SHIFT, space, exec, " + run, "~/.config/hypr/hyprland.conf"};
  }
  return std::nullopt;
}

}  // namespace quorvel
