#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/preference_store.h"

// Typed access to every preference key: readers fall back to the default on absence or a wrong type;
// writers store what the caller has already validated.
namespace quorvel::preferences {

// "system", "light" or "dark".
std::string appearance(const PreferenceStore& store);
void setAppearance(PreferenceStore& store, const std::string& mode);

// The chosen palette's identifier, absent until one is chosen.
std::optional<std::string> palette(const PreferenceStore& store);
void setPalette(PreferenceStore& store, const std::string& id);

// The folders file search covers; the home folder until the user chooses.
std::vector<std::string> searchFolders(const PreferenceStore& store);
std::vector<std::string> defaultSearchFolders();
void setSearchFolders(PreferenceStore& store, const std::vector<std::string>& folders);

std::string webSearchEngine(const PreferenceStore& store);
void setWebSearchEngine(PreferenceStore& store, const std::string& engine);

bool showWebSearch(const PreferenceStore& store);
void setShowWebSearch(PreferenceStore& store, bool show);

// The engine the launcher's web row uses, absent while the row is switched off.
std::optional<std::string> launcherWebEngine(const PreferenceStore& store);

nlohmann::json snippets(const PreferenceStore& store);
void setSnippets(PreferenceStore& store, const nlohmann::json& snippets);

// The clipboard history: how many entries it keeps (absent until chosen), whether recording is
// paused, and whether it is kept for this session only.
std::optional<std::size_t> clipboardHistoryLimit(const PreferenceStore& store);
void setClipboardHistoryLimit(PreferenceStore& store, std::size_t limit);
bool clipboardHistoryPaused(const PreferenceStore& store);
void setClipboardHistoryPaused(PreferenceStore& store, bool paused);
bool clipboardHistorySessionOnly(const PreferenceStore& store);
void setClipboardHistorySessionOnly(PreferenceStore& store, bool sessionOnly);

std::string speechLanguage(const PreferenceStore& store);
void setSpeechLanguage(PreferenceStore& store, const std::string& language);

bool setupCompleted(const PreferenceStore& store);
void setSetupCompleted(PreferenceStore& store, bool completed);

}  // namespace quorvel::preferences
