#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/preference_store.h"
#include "core/preferences.h"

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

}  // namespace quorvel
