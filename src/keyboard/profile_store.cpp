#include "keyboard/profile_store.h"

#include "core/audit_root.h"
#include "core/files.h"
#include "core/json_limits.h"
#include "core/log.h"

namespace quorvel {

std::string_view failureText(ProfileStore::Failure failure) {
  switch (failure) {
    case ProfileStore::Failure::invalid: return "invalid";
    case ProfileStore::Failure::stale: return "stale";
    case ProfileStore::Failure::damaged: return "damaged";
  }
  return "invalid";
}

std::string ProfileStore::defaultFile() { return applicationDataFile("keyboard-profiles.json"); }

ProfileStore::ProfileStore(std::string file) : file_(std::move(file)) { load(); }

void ProfileStore::load() {
  files::removeStaleTemporaries(file_);
  auto read = files::readStore(file_);
  if (read.status == files::ReadStatus::missing) return;
  std::string_view reason = files::failureReason(read.status);
  if (read.status == files::ReadStatus::ok) {
    if (auto parsed = json_limits::parse(read.bytes)) {
      auto decoded = KeyboardProfiles::fromJSON(*parsed);
      if (decoded.profiles && decoded.profiles->validate()) {
        profiles_ = std::move(*decoded.profiles);
        return;
      }
    }
    reason = "it is not a valid profile document";
  }
  loadError_ = true;
  logLine("keyboard profiles " + file_ + " cannot be loaded (" + std::string(reason) +
          "); it is left as it is and not saved over in this run");
}

std::optional<ProfileStore::SaveError> ProfileStore::save(const KeyboardProfiles& profiles, std::int64_t revision) {
  auto failed = [](Failure failure) {
    return std::optional<SaveError>(SaveError{failure, std::string(failureText(failure))});
  };
  if (loadError_) return failed(Failure::damaged);
  if (revision != revision_) return failed(Failure::stale);
  if (!profiles.validate()) return failed(Failure::invalid);
  std::string bytes;
  try {
    bytes = profiles.toJSON().dump();
  } catch (const nlohmann::json::exception& error) {
    return SaveError{std::nullopt, error.what()};
  }
  if (auto error = files::writeAtomically(file_, bytes)) return SaveError{std::nullopt, *error};
  profiles_ = profiles;
  ++revision_;
  return std::nullopt;
}

nlohmann::json ProfileStore::dictionary() const { return profiles_.toJSON(); }

}  // namespace quorvel
