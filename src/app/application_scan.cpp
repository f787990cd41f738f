#include "app/application_scan.h"

#include <gio/gdesktopappinfo.h>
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

// The entry's shown name, or nothing when the desktop would not show it.
std::optional<std::string> shownName(const std::string& path) {
  g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename(path.c_str());
  if (!info) return std::nullopt;
  std::optional<std::string> name;
  // Hidden=true is how a user deletes an entry; showing it would bring the deleted entry back.
  if (!g_desktop_app_info_get_is_hidden(info) && g_app_info_should_show(G_APP_INFO(info))) {
    if (const char* display = g_app_info_get_name(G_APP_INFO(info))) name = display;
  }
  return name;
}

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The entry's shown name, from the cache when the file is unchanged since it was read.
std::optional<std::string> shownName(const std::string& path, const ApplicationScanCache* previous,
                                     ApplicationScanCache* next) {
  if (!next) return shownName(path);
  const std::optional<FileStamp> stamp = FileStamp::of(path);
  if (stamp && previous) {
    const auto known = previous->entries.find(path);
    if (known != previous->entries.end() && known->second.stamp == *stamp) {
      return next->entries.emplace(path, known->second).first->second.name;
    }
  }
  std::optional<std::string> name = shownName(path);
  if (stamp) next->entries.emplace(path, ApplicationScanCache::Entry{*stamp, name});
  return name;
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
      if (auto name = shownName(path, previous ? &*previous : nullptr, cache)) apps.push_back({path, *name});
    }
    claimedIDs.insert(claimedHere.begin(), claimedHere.end());
  }
  std::stable_sort(apps.begin(), apps.end(), [](const ApplicationEntry& a, const ApplicationEntry& b) {
    return text::localizedCaseInsensitiveCompare(paths::lastComponent(a.path), paths::lastComponent(b.path)) < 0;
  });
  return apps;
}

}  // namespace quorvel
