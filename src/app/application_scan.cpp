#include "app/application_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_set>
#include <utility>

#include "core/paths.h"
#include "core/text.h"

namespace quorvel {
namespace {

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The file's entry, from the cache when the file is unchanged since it was read.
std::optional<DesktopEntry> entryOf(const std::string& path, const ApplicationScanCache* previous,
                                    ApplicationScanCache* next) {
  if (!next) return DesktopEntry::read(path);
  const std::optional<FileStamp> stamp = FileStamp::of(path);
  if (stamp && previous) {
    const auto known = previous->entries.find(path);
    if (known != previous->entries.end() && known->second.stamp == *stamp)
      return next->entries.emplace(path, known->second).first->second.entry;
  }
  std::optional<DesktopEntry> entry = DesktopEntry::read(path);
  next->changed = true;
  if (stamp) next->entries.emplace(path, ApplicationScanCache::Entry{*stamp, entry});
  return entry;
}

}  // namespace

std::vector<std::string> applicationFolders() {
  std::vector<std::string> folders{paths::joined(paths::userDataFolder(), "applications")};
  for (const auto& dir : paths::systemDataFolders()) folders.push_back(paths::joined(dir, "applications"));
  return folders;
}

std::optional<FileStamp> FileStamp::of(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileStamp{info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

std::vector<ApplicationEntry> scanApplications(const std::vector<std::string>& folders, ApplicationScanCache* cache) {
  std::optional<ApplicationScanCache> previous;
  if (cache) previous = std::exchange(*cache, {});
  std::vector<ApplicationEntry> apps;
  const std::vector<std::string> desktops = currentDesktops();
  ProgramLookup programs;
  // An entry's file name is its desktop id; the first folder that has an id decides for it, so a
  // user's own copy (edited, hidden or deleted) stands in for the system's.
  std::unordered_set<std::string> claimedIDs;
  for (const auto& folder : folders) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) continue;
    std::vector<std::string> claimedHere;
    for (const auto& entry : entries) {
      const std::string path = entry.path().string();
      if (paths::extension(path) != "desktop") continue;
      std::string id = entry.path().filename().string();
      if (claimedIDs.contains(id)) continue;
      claimedHere.push_back(std::move(id));
      const auto read = entryOf(path, previous ? &*previous : nullptr, cache);
      if (!read) continue;
      if (auto name = shownName(*read, desktops, programs)) apps.push_back({path, std::move(*name), read->icon});
    }
    claimedIDs.insert(claimedHere.begin(), claimedHere.end());
  }
  // Files read before and gone now leave the cache too.
  if (cache && previous && cache->entries.size() != previous->entries.size()) cache->changed = true;
  std::stable_sort(apps.begin(), apps.end(), [](const ApplicationEntry& a, const ApplicationEntry& b) {
    return text::localizedCaseInsensitiveCompare(paths::lastComponent(a.path), paths::lastComponent(b.path)) < 0;
  });
  return apps;
}

}  // namespace quorvel
