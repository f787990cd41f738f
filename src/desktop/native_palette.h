#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/preference_store.h"

namespace quorvel {

// An opaque sRGB colour, each component from 0 to 1.
struct RgbColor {
  double red = 0;
  double green = 0;
  double blue = 0;

  bool operator==(const RgbColor&) const = default;
};

// One accent palette: the accent for the dark and for the light appearance, as "#rrggbb".
struct NativePalette {
  std::string id;
  std::string label;
  std::string dark;
  std::string light;

  bool operator==(const NativePalette&) const = default;

  // The list in Resources/palettes.json, read once per process; the built-in list when the file is
  // missing, malformed or empty.
  static const std::vector<NativePalette>& all();
  // The stored palette, else the first of `all`; read at every use.
  static NativePalette selected();
  static NativePalette selected(const PreferenceStore& store, const std::vector<NativePalette>& palettes);
  // The colour of "#rrggbb" text: the first character is dropped whatever it is, the rest read as a
  // 32-bit hexadecimal number (0, black, when it is empty, malformed or too large), the low 24 bits kept.
  static RgbColor color(std::string_view text);

  static std::vector<NativePalette> builtIn();
  // The palettes of a list file's bytes; absent when the file is rejected as a whole.
  static std::optional<std::vector<NativePalette>> decode(std::string_view bytes);
  // The list read from `file`, falling back to the built-in one.
  static std::vector<NativePalette> load(const std::string& file);
};

}  // namespace quorvel
