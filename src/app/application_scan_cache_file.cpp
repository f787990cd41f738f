#include "app/application_scan_cache_file.h"

#include <glib.h>

#include <nlohmann/json.hpp>

#include "core/build_config.h"
#include "core/files.h"
#include "core/json_limits.h"
#include "core/log.h"
#include "core/paths.h"

namespace quorvel {
namespace {

using nlohmann::json;

constexpr int formatVersion = 2;
// Far above the few hundred bytes an entry takes, times any real number of entries.
constexpr std::size_t maximumBytes = 64 << 20;

json encodeEntry(const DesktopEntry& entry) {
  json out = json::object();
  if (entry.name) out["name"] = *entry.name;
  if (entry.hidden) out["hidden"] = true;
  if (entry.noDisplay) out["noDisplay"] = true;
  if (entry.onlyShowIn) out["onlyShowIn"] = *entry.onlyShowIn;
  if (!entry.notShowIn.empty()) out["notShowIn"] = entry.notShowIn;
  if (!entry.tryExec.empty()) out["tryExec"] = entry.tryExec;
  if (!entry.program.empty()) out["program"] = entry.program;
  if (!entry.icon.empty()) out["icon"] = entry.icon;
  return out;
}

bool readText(const json& object, const char* key, std::string& into) {
  const auto found = object.find(key);
  if (found == object.end()) return true;
  if (!found->is_string()) return false;
  into = found->get<std::string>();
  return true;
}

bool readFlag(const json& object, const char* key, bool& into) {
  const auto found = object.find(key);
  if (found == object.end()) return true;
  if (!found->is_boolean()) return false;
  into = found->get<bool>();
  return true;
}

bool readList(const json& object, const char* key, std::optional<std::vector<std::string>>& into) {
  const auto found = object.find(key);
  if (found == object.end()) return true;
  if (!found->is_array()) return false;
  into.emplace();
  for (const auto& item : *found) {
    if (!item.is_string()) return false;
    into->push_back(item.get<std::string>());
  }
  return true;
}

std::optional<DesktopEntry> decodeEntry(const json& object) {
  if (!object.is_object()) return std::nullopt;
  DesktopEntry entry;
  std::string name;
  if (!readText(object, "name", name)) return std::nullopt;
  if (object.contains("name")) entry.name = std::move(name);
  std::optional<std::vector<std::string>> notShowIn;
  if (!readFlag(object, "hidden", entry.hidden) || !readFlag(object, "noDisplay", entry.noDisplay) ||
      !readList(object, "onlyShowIn", entry.onlyShowIn) || !readList(object, "notShowIn", notShowIn) ||
      !readText(object, "tryExec", entry.tryExec) || !readText(object, "program", entry.program) ||
      !readText(object, "icon", entry.icon))
    return std::nullopt;
  if (notShowIn) entry.notShowIn = std::move(*notShowIn);
  return entry;
}

// [path, inode, size, modified, changed] for a file that is no application, the entry after them.
bool decodeFile(const json& item, ApplicationScanCache& cache) {
  if (!item.is_array() || (item.size() != 5 && item.size() != 6) || !item[0].is_string()) return false;
  if (!item[1].is_number_unsigned()) return false;
  for (std::size_t i = 2; i < 5; ++i)
    if (!item[i].is_number_integer()) return false;
  ApplicationScanCache::Entry file{
      FileStamp{item[1].get<std::uint64_t>(), item[2].get<std::int64_t>(), item[3].get<std::int64_t>(),
                item[4].get<std::int64_t>()},
      std::nullopt};
  if (item.size() == 6) {
    file.entry = decodeEntry(item[5]);
    if (!file.entry) return false;
  }
  return cache.entries.emplace(item[0].get<std::string>(), std::move(file)).second;
}

}  // namespace

std::string applicationScanCacheFile() {
  return paths::joined(paths::joined(paths::userCacheFolder(), build::appIdentifier), "applications.json");
}

std::vector<std::string> processLanguages() {
  std::vector<std::string> languages;
  for (const gchar* const* name = g_get_language_names(); *name; ++name) languages.emplace_back(*name);
  return languages;
}

std::string encodeApplicationScanCache(const ApplicationScanCache& cache, const std::vector<std::string>& languages) {
  json files = json::array();
  for (const auto& [path, file] : cache.entries) {
    json item = json::array({path, file.stamp.inode, file.stamp.size, file.stamp.modifiedNanoseconds,
                             file.stamp.changedNanoseconds});
    if (file.entry) item.push_back(encodeEntry(*file.entry));
    files.push_back(std::move(item));
  }
  const json document{{"version", formatVersion}, {"languages", languages}, {"files", std::move(files)}};
  // File names need not be UTF-8: such a path is written repaired, never matches, and is parsed anew.
  return document.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<ApplicationScanCache> decodeApplicationScanCache(std::string_view text,
                                                               const std::vector<std::string>& languages) {
  const auto document = json_limits::parse(text, 5);
  if (!document || !document->is_object()) return std::nullopt;
  const auto version = document->find("version");
  const auto written = document->find("languages");
  const auto files = document->find("files");
  if (version == document->end() || *version != formatVersion || written == document->end() ||
      *written != json(languages) || files == document->end() || !files->is_array())
    return std::nullopt;
  ApplicationScanCache cache;
  for (const auto& item : *files)
    if (!decodeFile(item, cache)) return std::nullopt;
  return cache;
}

ApplicationScanCache loadApplicationScanCache(const std::string& file) {
  const auto read = files::read(file, maximumBytes);
  if (read.status == files::ReadStatus::missing) return {};
  if (read.status == files::ReadStatus::ok) {
    if (auto cache = decodeApplicationScanCache(read.bytes, processLanguages())) return std::move(*cache);
  }
  logLine("application cache " + file + " unreadable or out of date: scanning every entry");
  return {};
}

void saveApplicationScanCache(const std::string& file, const ApplicationScanCache& cache) {
  if (const auto error = files::writeAtomically(file, encodeApplicationScanCache(cache, processLanguages())))
    logLine("application cache " + file + " not written: " + *error);
}

std::vector<ApplicationEntry> scanApplicationsCached(const std::vector<std::string>& folders, const std::string& file,
                                                     ApplicationScanCache& cache) {
  auto applications = scanApplications(folders, &cache);
  if (cache.changed) saveApplicationScanCache(file, cache);
  return applications;
}

}  // namespace quorvel
