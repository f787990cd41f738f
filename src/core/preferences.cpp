#include "core/preferences.h"

#include "core/paths.h"
#include "core/preference_keys.h"

namespace quorvel::preferences {

std::string appearance(const PreferenceStore& store) {
  return store.string(preference_keys::appearance).value_or("system");
}

void setAppearance(PreferenceStore& store, const std::string& mode) { store.set(preference_keys::appearance, mode); }

std::optional<std::string> palette(const PreferenceStore& store) { return store.string(preference_keys::palette); }

void setPalette(PreferenceStore& store, const std::string& id) { store.set(preference_keys::palette, id); }

std::vector<std::string> searchFolders(const PreferenceStore& store) {
  return store.stringList(preference_keys::searchFolders).value_or(defaultSearchFolders());
}

std::vector<std::string> defaultSearchFolders() { return {paths::homeFolder()}; }

void setSearchFolders(PreferenceStore& store, const std::vector<std::string>& folders) {
  store.set(preference_keys::searchFolders, folders);
}

std::string webSearchEngine(const PreferenceStore& store) {
  return store.string(preference_keys::webSearchEngine).value_or("Google");
}

void setWebSearchEngine(PreferenceStore& store, const std::string& engine) {
  store.set(preference_keys::webSearchEngine, engine);
}

bool showWebSearch(const PreferenceStore& store) {
  auto value = store.object(preference_keys::showWebSearch);
  return value && value->is_boolean() && value->get<bool>();
}

void setShowWebSearch(PreferenceStore& store, bool show) { store.set(preference_keys::showWebSearch, show); }

std::optional<std::string> launcherWebEngine(const PreferenceStore& store) {
  if (!showWebSearch(store)) return std::nullopt;
  return webSearchEngine(store);
}

nlohmann::json snippets(const PreferenceStore& store) {
  return store.list(preference_keys::snippets).value_or(nlohmann::json::array());
}

void setSnippets(PreferenceStore& store, const nlohmann::json& snippets) {
  store.set(preference_keys::snippets, snippets);
}

std::optional<std::size_t> clipboardHistoryLimit(const PreferenceStore& store) {
  auto value = store.object(preference_keys::clipboardHistoryLimit);
  if (!value || !value->is_number_integer() || value->get<std::int64_t>() < 1) return std::nullopt;
  return value->get<std::size_t>();
}

void setClipboardHistoryLimit(PreferenceStore& store, std::size_t limit) {
  store.set(preference_keys::clipboardHistoryLimit, limit);
}

bool clipboardHistoryPaused(const PreferenceStore& store) {
  return store.boolean(preference_keys::clipboardHistoryPaused);
}

void setClipboardHistoryPaused(PreferenceStore& store, bool paused) {
  store.set(preference_keys::clipboardHistoryPaused, paused);
}

bool clipboardHistorySessionOnly(const PreferenceStore& store) {
  return store.boolean(preference_keys::clipboardHistorySessionOnly);
}

void setClipboardHistorySessionOnly(PreferenceStore& store, bool sessionOnly) {
  store.set(preference_keys::clipboardHistorySessionOnly, sessionOnly);
}

std::string speechLanguage(const PreferenceStore& store) {
  return store.string(preference_keys::speechLanguage).value_or("en-US");
}

void setSpeechLanguage(PreferenceStore& store, const std::string& language) {
  store.set(preference_keys::speechLanguage, language);
}

bool setupCompleted(const PreferenceStore& store) { return store.boolean(preference_keys::setupCompleted); }

void setSetupCompleted(PreferenceStore& store, bool completed) {
  store.set(preference_keys::setupCompleted, completed);
}

}  // namespace quorvel::preferences
