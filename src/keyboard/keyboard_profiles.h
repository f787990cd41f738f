#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// The per-application keyboard layers chosen in the device editor, as kept in keyboard-profiles.json.
struct KeyboardProfiles {
  struct Application {
    std::string id;  // "mac:bundle:<bundle id>" or "mac:path:<absolute path>"
    std::string name;
    std::optional<std::int64_t> layer;

    bool operator==(const Application&) const = default;
  };

  struct Decoded;

  static constexpr std::int64_t currentVersion = 1;
  static constexpr std::int64_t highestLayer = 254;
  static constexpr std::size_t maximumApplications = 64;
  static constexpr std::size_t maximumNameCharacters = 128;

  std::int64_t version = currentVersion;
  bool enabled = false;
  std::int64_t defaultLayer = 0;
  std::vector<Application> applications;

  bool operator==(const KeyboardProfiles&) const = default;

  // True when every rule holds. Checked in order: version, default layer, number of applications,
  // then per application: identifier pattern, identifier uniqueness, name not blank, name length,
  // layer range.
  [[nodiscard]] bool validate() const;

  // The JSON form: an absent layer is left out.
  nlohmann::json toJSON() const;
  // Every key but "layer" is required, "layer" may be missing or null, unknown keys are ignored and a
  // value of the wrong type is an error.
  static Decoded fromJSON(const nlohmann::json& value);
};

struct KeyboardProfiles::Decoded {
  std::optional<KeyboardProfiles> profiles;
  std::string error;  // why decoding failed, when `profiles` is absent
};

// Whether `id` has one of the two application identifier forms.
bool isValidApplicationIdentifier(const std::string& id);

}  // namespace quorvel
