#include "core/preference_handles.h"

#include "core/audit_root.h"
#include "core/build_config.h"
#include "core/paths.h"

namespace quorvel {

std::optional<std::string> auditTag() {
  if (auto root = auditRoot()) return paths::lastComponent(*root);
  return std::nullopt;
}

std::shared_ptr<PreferenceStore> chooseStore(PreferenceHandle handle) {
  if (auto tag = auditTag()) {
    static const char* const kinds[] = {".audit.preferences.", ".audit.web.", ".audit.setup."};
    if (auto suite = PreferenceStore::suite(build::appIdentifier + std::string(kinds[static_cast<int>(handle)]) + *tag))
      return suite;
  }
  return PreferenceStore::standard();
}

PreferenceStore& WorkspacePreferences::defaults() {
  static const std::shared_ptr<PreferenceStore> store = chooseStore(PreferenceHandle::workspace);
  return *store;
}

}  // namespace quorvel
