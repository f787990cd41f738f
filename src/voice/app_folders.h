#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// Where the voice controllers find the application's files.
struct AppFolders {
  // The installed program's resources: Info.json (the usage descriptions) and local-voice/asr_infer.
  std::optional<std::string> resources;
  // The user's application-support folder ($XDG_DATA_HOME).
  std::optional<std::string> applicationSupport;
  // The machine's data folders ($XDG_DATA_DIRS), searched after the user's.
  std::vector<std::string> sharedData;

  // The running program's folders.
  static AppFolders current();

  // The string stored under `key` in the resources' Info.json; absent when the file, the key or a
  // string value is missing.
  std::optional<std::string> metadataString(const std::string& key) const;
};

}  // namespace quorvel
