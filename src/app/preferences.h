#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/preference_keys.h"
#include "core/preference_store.h"

namespace quorvel {

// The three redirectable handles: each is its own audit suite when HALVANE_AUDIT_ROOT is set.
enum class PreferenceHandle { workspace, web, setup };

// The last path component of HALVANE_AUDIT_ROOT, when the variable is set.
std::optional<std::string> auditTag();
// The handle's audit suite when the audit root is set and the suite opens, else the standard store.
std::shared_ptr<PreferenceStore> chooseStore(PreferenceHandle handle);

// The process-wide workspace preferences store, chosen on first use and never replaced.
struct WorkspacePreferences {
  static PreferenceStore& defaults();
};

namespace preferences {
std::string appearance(const PreferenceStore& store);
std::vector<std::string> searchFolders(const PreferenceStore& store);
std::string webSearchEngine(const PreferenceStore& store);
bool showWebSearch(const PreferenceStore& store);
// The engine the launcher's web row uses, absent while the row is switched off.
std::optional<std::string> launcherWebEngine(const PreferenceStore& store);
nlohmann::json snippets(const PreferenceStore& store);
std::string speechLanguage(const PreferenceStore& store);
bool setupCompleted(const PreferenceStore& store);
}  // namespace preferences

}  // namespace quorvel
