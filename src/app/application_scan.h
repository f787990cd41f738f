#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "launcher/application_entry.h"
#include "launcher/desktop_entry.h"

namespace quorvel {

// The applications folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, in precedence order.
std::vector<std::string> applicationFolders();

// What stat says of a file or folder, enough to tell that it changed: a folder's changes with every entry
// added, removed or renamed in it, a file's with every write or replacement.
struct FileStamp {
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;

  // Absent when the path cannot be stat'ed.
  static std::optional<FileStamp> of(const std::string& path);
};

// What a scan read from each entry file, so that the next scan parses only the files that changed.
struct ApplicationScanCache {
  struct Entry {
    FileStamp stamp;
    std::optional<DesktopEntry> entry;  // absent for a file that is no application entry
    bool operator==(const Entry&) const = default;
  };
  std::unordered_map<std::string, Entry> entries;
  // Set by a scan that parsed a file or let one go: the cache differs from the one it was given.
  bool changed = false;
};

// The desktop entries the user's desktop would show, from each folder's direct entries, sorted by
// file name (localized, case-insensitive, stable: equal names keep folder order). An entry file name
// found in several folders counts once, from the first of them. With a cache, unchanged files are not
// read again (only stat'ed), and the cache is left holding exactly the files this scan saw.
std::vector<ApplicationEntry> scanApplications(const std::vector<std::string>& folders = applicationFolders(),
                                               ApplicationScanCache* cache = nullptr);

}  // namespace quorvel
