#include "desktop/appearance.h"

#include <nlohmann/json.hpp>

namespace quorvel {

AppearanceMode appearanceMode(const std::string& text) {
  if (text == "dark") return AppearanceMode::dark;
  if (text == "light") return AppearanceMode::light;
  return AppearanceMode::system;
}

std::optional<bool> portalPrefersDark(std::optional<unsigned> colorScheme) {
  if (colorScheme == 1u) return true;
  if (colorScheme == 2u) return false;
  return std::nullopt;
}

bool effectivelyDark(AppearanceMode mode, std::optional<bool> portalDark, bool toolkitDark) {
  switch (mode) {
    case AppearanceMode::dark:
      return true;
    case AppearanceMode::light:
      return false;
    case AppearanceMode::system:
      break;
  }
  return portalDark.value_or(toolkitDark);
}

NativeColors NativeColors::of(bool dark, const NativePalette& palette) {
  NativeColors colors;
  colors.dark = dark;
  colors.accentText = dark ? palette.dark : palette.light;
  colors.accent = NativePalette::color(colors.accentText);
  colors.surface = NativePalette::color(dark ? "#202228" : "#f7f7f9");
  colors.line = NativePalette::color(dark ? "#434650" : "#d6d6e0");
  // Given as components rather than text: the calibrated values equal the surface's digits.
  colors.workspaceBackground = dark ? RgbColor{32 / 255.0, 34 / 255.0, 40 / 255.0}
                                    : RgbColor{247 / 255.0, 247 / 255.0, 249 / 255.0};
  return colors;
}

std::string NativeColors::editorScript() const {
  const nlohmann::ordered_json state = {{"mode", dark ? "dark" : "light"}, {"accent", accentText}};
  const std::string json = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return "window.__halvaneAppearance = " + json + "; window.HalvaneAppearance?.apply(window.__halvaneAppearance)";
}

}  // namespace quorvel
