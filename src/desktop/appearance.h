#pragma once

#include <optional>
#include <string>

#include "desktop/native_palette.h"

namespace quorvel {

// The appearance modes the user can choose; any other stored text follows the system.
enum class AppearanceMode { system, light, dark };
AppearanceMode appearanceMode(const std::string& text);

// The desktop's preference as the Settings portal's "color-scheme" states it: 1 prefers dark,
// 2 prefers light, anything else states none.
std::optional<bool> portalPrefersDark(std::optional<unsigned> colorScheme);

// Whether the program is dark: forced by the mode, else the portal's preference, else the toolkit's.
bool effectivelyDark(AppearanceMode mode, std::optional<bool> portalDark, bool toolkitDark);

// The colours every native view takes for one effective appearance and palette.
struct NativeColors {
  bool dark = false;
  std::string accentText;  // "#rrggbb" as the palette gives it
  RgbColor accent;
  RgbColor surface;        // the launcher's card and result table
  RgbColor line;           // the launcher card's outline
  RgbColor workspaceBackground;

  static NativeColors of(bool dark, const NativePalette& palette);
  // The script that tells the device editor page the effective mode and the accent.
  std::string editorScript() const;
};

}  // namespace quorvel
