#include "core/audit_root.h"

#include <cstdlib>
#include <filesystem>

#include "core/paths.h"

namespace quorvel {

std::optional<std::string> auditRoot() {
  const char* root = std::getenv("HALVANE_AUDIT_ROOT");
  if (!root || root[0] == '\0') return std::nullopt;
  std::error_code ignored;
  return paths::standardized(std::filesystem::absolute(root, ignored).string());
}

std::string applicationDataFile(std::string_view name) {
  if (auto root = auditRoot()) return paths::joined(*root, name);
  return paths::joined(paths::joined(paths::userDataFolder(), "HalvaneNative"), name);
}

}  // namespace quorvel
