#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "keyboard/keyboard_profiles.h"

namespace quorvel {

// Owns keyboard-profiles.json: loads and validates it once, and saves a new version only when the
// caller proves with the revision number that it edited the latest one. A file that exists but cannot
// be loaded is never overwritten during this run. Main thread only.
class ProfileStore {
 public:
  enum class Failure { invalid, stale, damaged };

  struct SaveError {
    std::optional<Failure> failure;  // absent for encoding and file-system errors
    std::string text;                // "invalid", "stale", "damaged", or the error's description
  };

  // "keyboard-profiles.json" in $HALVANE_AUDIT_ROOT when that is set, else
  // "HalvaneNative/keyboard-profiles.json" in the user's data folder ($XDG_DATA_HOME).
  static std::string defaultFile();

  // Starts from the default document and loads `file` if it exists.
  explicit ProfileStore(std::string file);

  // Absent on success; the revision then moves on by one. Any failure changes nothing.
  std::optional<SaveError> save(const KeyboardProfiles& profiles, std::int64_t revision);

  // The current document in its JSON form.
  nlohmann::json dictionary() const;

  const std::string& file() const { return file_; }
  const KeyboardProfiles& profiles() const { return profiles_; }
  std::int64_t revision() const { return revision_; }
  bool loadError() const { return loadError_; }

 private:
  void load();

  std::string file_;
  KeyboardProfiles profiles_;
  std::int64_t revision_ = 0;
  bool loadError_ = false;
};

std::string_view failureText(ProfileStore::Failure failure);

}  // namespace quorvel
