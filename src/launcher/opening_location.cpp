#include "launcher/opening_location.h"

#include <glib.h>

namespace quorvel {

std::optional<std::string> fileAddress(const std::string& path) {
  if (!g_path_is_absolute(path.c_str())) return std::nullopt;
  g_autofree char* address = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!address) return std::nullopt;
  return std::string(address);
}

std::optional<std::string> localPath(std::string_view location) {
  const std::string address(location);
  g_autofree char* host = nullptr;
  g_autofree char* path = g_filename_from_uri(address.c_str(), &host, nullptr);
  if (!path) return std::nullopt;
  if (host && *host && g_strcmp0(host, "localhost") != 0) return std::nullopt;
  return std::string(path);
}

}  // namespace quorvel
