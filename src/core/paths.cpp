#include "core/paths.h"

#include <glib.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace quorvel::paths {
namespace {

std::string environmentFolder(const char* name, const char* fallbackUnderHome) {
  const char* value = std::getenv(name);
  if (value && value[0] == '/') return standardized(value);
  return joined(homeFolder(), fallbackUnderHome);
}

}  // namespace

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return standardized(home);
  return standardized(g_get_home_dir());
}

std::string standardized(std::string_view absolutePath) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i <= absolutePath.size()) {
    std::size_t slash = absolutePath.find('/', i);
    if (slash == std::string_view::npos) slash = absolutePath.size();
    std::string_view part = absolutePath.substr(i, slash - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = slash + 1;
  }
  std::string out;
  for (auto part : parts) {
    out += '/';
    out += part;
  }
  return out.empty() ? "/" : out;
}

std::string lastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return "";
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string parent(std::string_view path) {
  std::string clean = standardized(path);
  auto slash = clean.rfind('/');
  if (slash == 0 || slash == std::string::npos) return "/";
  return clean.substr(0, slash);
}

std::string extension(std::string_view path) {
  std::string name = lastComponent(path);
  auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return "";
  return name.substr(dot + 1);
}

std::string withoutExtension(std::string_view name) {
  std::string ext = extension(name);
  if (ext.empty()) return std::string(name);
  return std::string(name.substr(0, name.size() - ext.size() - 1));
}

std::string joined(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string executablePath() {
  char* resolved = ::realpath("/proc/self/exe", nullptr);
  std::string path = resolved ? resolved : "/";
  std::free(resolved);
  return path;
}

std::string installedResourcesFolder() { return joined(parent(parent(executablePath())), "Resources"); }

std::string userDataFolder() { return environmentFolder("XDG_DATA_HOME", ".local/share"); }
std::vector<std::string> systemDataFolders() {
  const char* list = std::getenv("XDG_DATA_DIRS");
  const std::string_view dirs = list && *list ? list : "/usr/local/share:/usr/share";
  std::vector<std::string> folders;
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t colon = dirs.find(':', start);
    if (colon == std::string_view::npos) colon = dirs.size();
    if (colon > start && dirs[start] == '/') folders.push_back(standardized(dirs.substr(start, colon - start)));
    start = colon + 1;
  }
  return folders;
}

std::string userConfigFolder() { return environmentFolder("XDG_CONFIG_HOME", ".config"); }
std::string userCacheFolder() { return environmentFolder("XDG_CACHE_HOME", ".cache"); }

}  // namespace quorvel::paths
