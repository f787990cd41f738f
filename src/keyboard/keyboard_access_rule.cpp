#include "keyboard/keyboard_access_rule.h"

#include <filesystem>

#include <glib.h>

#include "core/paths.h"

namespace quorvel {

std::vector<std::string> udevRuleFolders() {
  return {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d", "/usr/lib/udev/rules.d",
          "/lib/udev/rules.d"};
}

std::optional<std::string> keyboardAccessRuleCommand(const std::string& resourcesFolder,
                                                     const std::vector<std::string>& ruleFolders) {
  for (const auto& folder : ruleFolders) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(folder) / keyboardAccessRuleName, error)) return std::nullopt;
  }
  g_autofree gchar* source =
      g_shell_quote(paths::joined(paths::joined(resourcesFolder, "udev"), keyboardAccessRuleName).c_str());
  return std::string("sudo install -m 644 ") + source + " /etc/udev/rules.d/ && sudo udevadm trigger";
}

}  // namespace quorvel
