#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::files {

enum class ReadStatus { ok, missing, failed };

struct ReadResult {
  ReadStatus status = ReadStatus::missing;
  std::string bytes;
};

ReadResult read(const std::filesystem::path& path);

// Writes a temporary file beside the target, flushes it and renames it over the target, so readers
// see the old file or the new one, never a mix. Creates missing parent folders (mode 0700).
// On failure the old file is left as it was and the error is returned.
std::optional<std::string> writeAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quorvel::files
