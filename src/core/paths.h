#pragma once

#include <string>
#include <string_view>
#include <vector>

// File locations are absolute, standardized path strings.
namespace quorvel::paths {

// $HOME, else the password database's entry.
std::string homeFolder();
// "." and ".." resolved lexically, duplicate and trailing separators removed; links are not resolved.
std::string standardized(std::string_view absolutePath);
// "" for "/".
std::string lastComponent(std::string_view path);
// "/" for a top-level entry and for "/".
std::string parent(std::string_view path);
// The text after the last dot of the last component; "" when there is none or the name starts with it.
std::string extension(std::string_view path);
std::string withoutExtension(std::string_view name);
std::string joined(std::string_view folder, std::string_view name);

// The running program's file with links resolved, and the resources folder installed beside its
// bin folder (<app>/bin/quorvel -> <app>/Resources).
std::string executablePath();
std::string installedResourcesFolder();

// $XDG_DATA_HOME, $XDG_CONFIG_HOME with their standard fallbacks under the home folder.
std::string userDataFolder();
// The absolute folders of $XDG_DATA_DIRS in order, standardized; /usr/local/share, /usr/share when unset.
std::vector<std::string> systemDataFolders();
std::string userConfigFolder();
// $XDG_CACHE_HOME with its standard fallback under the home folder.
std::string userCacheFolder();

}  // namespace quorvel::paths
