#include "desktop/native_palette.h"

#include <glib.h>

#include <charconv>
#include <cstdint>

#include "core/files.h"
#include "core/json_limits.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/preference_handles.h"
#include "core/preferences.h"

namespace quorvel {

std::vector<NativePalette> NativePalette::builtIn() {
  return {{"Halvane Violet", "Violet", "#a99aff", "#6650bd"}};
}

std::optional<std::vector<NativePalette>> NativePalette::decode(std::string_view bytes) {
  const auto parsed = json_limits::parse(bytes);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<NativePalette> palettes;
  for (const auto& element : *parsed) {
    if (!element.is_object()) return std::nullopt;
    NativePalette palette;
    for (auto [key, field] : {std::pair{"id", &palette.id}, std::pair{"label", &palette.label},
                              std::pair{"dark", &palette.dark}, std::pair{"light", &palette.light}}) {
      const auto value = element.find(key);
      if (value == element.end() || !value->is_string()) return std::nullopt;
      *field = value->get<std::string>();
    }
    palettes.push_back(std::move(palette));
  }
  return palettes;
}

std::vector<NativePalette> NativePalette::load(const std::string& file) {
  const auto read = files::readStore(file);
  std::optional<std::vector<NativePalette>> palettes;
  if (read.status == files::ReadStatus::ok) palettes = decode(read.bytes);
  if (palettes && !palettes->empty()) return std::move(*palettes);
  const std::string_view reason =
      read.status == files::ReadStatus::ok ? "it holds no valid palette" : files::failureReason(read.status);
  logLine("palettes " + file + " cannot be used (" + std::string(reason) + "); the built-in palette is used");
  return builtIn();
}

const std::vector<NativePalette>& NativePalette::all() {
  static const std::vector<NativePalette> palettes =
      load(paths::joined(paths::installedResourcesFolder(), "palettes.json"));
  return palettes;
}

NativePalette NativePalette::selected() { return selected(WorkspacePreferences::defaults(), all()); }

NativePalette NativePalette::selected(const PreferenceStore& store, const std::vector<NativePalette>& palettes) {
  if (const auto stored = preferences::palette(store))
    for (const auto& palette : palettes)
      if (palette.id == *stored) return palette;
  return palettes.front();
}

RgbColor NativePalette::color(std::string_view text) {
  // The first character, not the first byte: a multi-byte one is dropped whole.
  const char* next = text.empty() ? text.data() : g_utf8_find_next_char(text.data(), text.data() + text.size());
  const std::string_view digits = next ? text.substr(static_cast<std::size_t>(next - text.data())) : std::string_view{};
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) value = 0;
  return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

}  // namespace quorvel
