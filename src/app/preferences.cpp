#include "app/preferences.h"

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

namespace preferences {

std::string appearance(const PreferenceStore& store) {
  return store.string(preference_keys::appearance).value_or("system");
}

std::vector<std::string> searchFolders(const PreferenceStore& store) {
  return store.stringList(preference_keys::searchFolders).value_or(std::vector<std::string>{paths::homeFolder()});
}

std::string webSearchEngine(const PreferenceStore& store) {
  return store.string(preference_keys::webSearchEngine).value_or("Google");
}

bool showWebSearch(const PreferenceStore& store) {
  auto value = store.object(preference_keys::showWebSearch);
  return value && value->is_boolean() && value->get<bool>();
}

std::optional<std::string> launcherWebEngine(const PreferenceStore& store) {
  if (!showWebSearch(store)) return std::nullopt;
  return webSearchEngine(store);
}

nlohmann::json snippets(const PreferenceStore& store) {
  return store.list(preference_keys::snippets).value_or(nlohmann::json::array());
}

std::string speechLanguage(const PreferenceStore& store) {
  return store.string(preference_keys::speechLanguage).value_or("en-US");
}

bool setupCompleted(const PreferenceStore& store) { return store.boolean(preference_keys::setupCompleted); }

}  // namespace preferences
}  // namespace quorvel
