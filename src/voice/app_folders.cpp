#include "voice/app_folders.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/files.h"
#include "core/json_limits.h"
#include "core/paths.h"

namespace quorvel {

AppFolders AppFolders::current() {
  AppFolders folders;
  std::error_code error;
  std::string resources = paths::bundleResourcesFolder();
  if (std::filesystem::is_directory(resources, error)) folders.resources = resources;
  std::string support = paths::userDataFolder();
  if (!support.empty()) folders.applicationSupport = support;
  folders.sharedData = paths::systemDataFolders();
  return folders;
}

std::optional<std::string> AppFolders::metadataString(const std::string& key) const {
  if (!resources) return std::nullopt;
  auto file = files::read(std::filesystem::path(*resources) / "Info.json");
  if (file.status != files::ReadStatus::ok) return std::nullopt;
  auto parsed = json_limits::parse(file.bytes);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const auto& metadata = *parsed;
  auto value = metadata.find(key);
  if (value == metadata.end() || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

}  // namespace quorvel
