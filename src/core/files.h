#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::files {

enum class ReadStatus { ok, missing, tooLarge, failed };

// The settings, profile and palette files are a few kilobytes. One far larger is not theirs: it is
// refused unread, since parsing it would hold several times its size in memory.
inline constexpr std::size_t maximumStoreBytes = 1 << 20;

struct ReadResult {
  ReadStatus status = ReadStatus::missing;
  std::string bytes;
};

// Reads a whole regular file. Anything else at the path (a folder, a FIFO, a device) fails at once
// without blocking; a file of more than `maximumBytes` is tooLarge, found by its size before any read.
ReadResult read(const std::filesystem::path& path, std::size_t maximumBytes = std::numeric_limits<std::size_t>::max());

// Reads a store's file, at most maximumStoreBytes.
inline ReadResult readStore(const std::filesystem::path& path) { return read(path, maximumStoreBytes); }

// Why a file was not read, for a store's log line: "it is larger than 1 MiB", "it cannot be read".
std::string_view failureReason(ReadStatus status);

// Writes a temporary file beside the target, flushes it and renames it over the target, so readers
// see the old file or the new one, never a mix; then flushes the folder so the new name survives a
// power loss. Creates missing parent folders (mode 0700). On failure the old file is left as it was
// and the error is returned. Stale temporaries of earlier interrupted writes are removed first.
std::optional<std::string> writeAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporaries that an interrupted writeAtomically of `path` left beside it: regular
// files named "<name>.XXXXXX" untouched for longer than any write takes. Stores call this on load.
void removeStaleTemporaries(const std::filesystem::path& path);

}  // namespace quorvel::files
