#include <gtest/gtest.h>

#include "launcher/compositor_shortcut_line.h"

namespace quorvel {
namespace {

TEST(CompositorShortcutLine, TheCurrentDesktopNamesTheCompositorAndItsLine) {
  const std::string command = "'/opt/my apps/quorvel' --toggle";
  const CompositorShortcutLine sway{"sway", "bindsym Shift+space exec '/opt/my apps/quorvel' --toggle",
                                    "~/.config/sway/config"};
  const CompositorShortcutLine hyprland{"Hyprland", "bind = SHIFT, space, exec, '/opt/my apps/quorvel' --toggle",
                                        "~/.config/hypr/hyprland.conf"};
  struct Case {
    const char* desktop;
    std::optional<CompositorShortcutLine> line;
  };
  for (const Case& c : std::vector<Case>{
           {"sway", sway},
           {"SWAY", sway},
           {"wlroots:sway", sway},
           {"Hyprland", hyprland},
           {"GNOME", std::nullopt},
           {"KDE", std::nullopt},
           {"swayfx-ish", std::nullopt},
           {"", std::nullopt},
       }) {
    EXPECT_EQ(compositorShortcutLine(c.desktop, command), c.line) << c.desktop;
  }
}

}  // namespace
}  // namespace quorvel
