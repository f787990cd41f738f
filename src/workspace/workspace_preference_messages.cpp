// The settings page's preferences: snippets, the launcher's web row, the search folders, appearance.
#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "core/preferences.h"
#include "core/text.h"
#include "workspace/workspace_message_arguments.h"
#include "workspace/workspace_messages.h"

namespace quorvel {
namespace {

using nlohmann::json;
using namespace message_arguments;

constexpr std::size_t maximumSnippets = 100;
constexpr std::size_t maximumSnippetIDCharacters = 100;
constexpr std::size_t maximumSnippetTitleUnits = 100;
constexpr std::size_t maximumSnippetTextUnits = 20'000;
constexpr std::size_t maximumSearchFolders = 32;
constexpr std::size_t maximumSearchFolderCharacters = 4'096;

bool validSnippet(const json& record) {
  for (const char* key : {"id", "title", "text"}) {
    if (!record.contains(key)) return false;
  }
  const auto& id = record["id"].get_ref<const std::string&>();
  const auto& title = record["title"].get_ref<const std::string&>();
  const auto& body = record["text"].get_ref<const std::string&>();
  return !id.empty() && text::characterCount(id) <= maximumSnippetIDCharacters && !text::trimmed(title).empty() &&
         text::utf16Length(title) <= maximumSnippetTitleUnits && !text::trimmed(body).empty() &&
         text::utf16Length(body) <= maximumSnippetTextUnits;
}

// The records reduced to their three keys, or absent when any rule is broken.
std::optional<json> normalisedSnippets(const json& snippets) {
  if (!snippets.is_array()) return std::nullopt;
  for (const auto& record : snippets) {
    if (!record.is_object()) return std::nullopt;
    for (const auto& [key, entry] : record.items()) {
      if (!entry.is_string()) return std::nullopt;
    }
  }
  if (snippets.size() > maximumSnippets) return std::nullopt;
  if (!std::all_of(snippets.begin(), snippets.end(), validSnippet)) return std::nullopt;
  std::set<std::string> ids;
  for (const auto& record : snippets) ids.insert(record["id"].get<std::string>());
  if (ids.size() != snippets.size()) return std::nullopt;

  json normalised = json::array();
  for (const auto& record : snippets) {
    normalised.push_back({{"id", record["id"]}, {"title", record["title"]}, {"text", record["text"]}});
  }
  return normalised;
}

bool validSearchFolder(const std::string& path) {
  return path.starts_with('/') && path != "/" && text::characterCount(path) <= maximumSearchFolderCharacters &&
         path.find_first_of(std::string_view("\n\r\0", 3)) == std::string::npos;
}

// The folders without repeats (first occurrence kept), or absent when any rule is broken.
std::optional<std::vector<std::string>> distinctSearchFolders(const json& folders) {
  if (!folders.is_array() || !std::all_of(folders.begin(), folders.end(), [](const json& f) { return f.is_string(); })) {
    return std::nullopt;
  }
  if (folders.size() > maximumSearchFolders) return std::nullopt;
  std::vector<std::string> distinct;
  for (const auto& entry : folders) {
    const auto& path = entry.get_ref<const std::string&>();
    if (!validSearchFolder(path)) return std::nullopt;
    if (std::find(distinct.begin(), distinct.end(), path) == distinct.end()) distinct.push_back(path);
  }
  return distinct;
}

void readSnippets(const WorkspaceMessageContext& context, const json&, const PageReply& reply) {
  reply.ok({{"snippets", preferences::snippets(context.workspacePreferences)}});
}

void saveSnippets(const WorkspaceMessageContext& context, const json& value, const PageReply& reply) {
  auto snippets = normalisedSnippets(field(value, "snippets"));
  if (!snippets) return reply.fail(invalid());
  preferences::setSnippets(context.workspacePreferences, *snippets);
  reply.ok({{"snippets", *snippets}});
}

void readWebSearch(const WorkspaceMessageContext& context, const json&, const PageReply& reply) {
  reply.ok({{"webSearch", webSearchState(context.owner.webPreferences())}});
}

void saveWebSearch(const WorkspaceMessageContext& context, const json& value, const PageReply& reply) {
  // Either setting alone may be sent; the one left out keeps its stored value.
  const auto& engine = field(value, "engine");
  const auto& showInstant = field(value, "showInstant");
  if ((engine.is_null() && showInstant.is_null()) || !(engine.is_null() || isOneOf(engine, {"Google", "DuckDuckGo"})) ||
      !(showInstant.is_null() || showInstant.is_boolean())) {
    return reply.fail(invalid());
  }
  auto& web = context.owner.webPreferences();
  if (!engine.is_null()) preferences::setWebSearchEngine(web, engine.get<std::string>());
  if (!showInstant.is_null()) preferences::setShowWebSearch(web, showInstant.get<bool>());
  reply.ok({{"webSearch", webSearchState(web)}});
}

void chooseSearchScope(const WorkspaceMessageContext& context, const json&, const PageReply& reply) {
  context.owner.chooseFolders([reply](std::optional<std::vector<std::string>> folders) {
    if (folders) reply.ok({{"cancelled", false}, {"folders", *folders}});
    else reply.ok({{"cancelled", true}, {"folders", json::array()}});
  });
}

void readSearchScope(const WorkspaceMessageContext& context, const json&, const PageReply& reply) {
  reply.ok({{"folders", preferences::searchFolders(context.workspacePreferences)}});
}

void saveSearchScope(const WorkspaceMessageContext& context, const json& value, const PageReply& reply) {
  auto folders = distinctSearchFolders(field(value, "folders"));
  if (!folders) return reply.fail(invalid());
  preferences::setSearchFolders(context.workspacePreferences, *folders);
  context.owner.stopFileSearch();
  reply.ok({{"folders", *folders}});
}

void saveAppearance(const WorkspaceMessageContext& context, const json& value, const PageReply& reply) {
  // Only what the user changed is sent and stored: a page's copy of the other value may be stale.
  const auto& mode = field(value, "mode");
  const auto& palette = field(value, "palette");
  const auto palettes = palette.is_string() ? context.owner.paletteIDs() : std::vector<std::string>{};
  const bool validMode = mode.is_null() || isOneOf(mode, {"system", "light", "dark"});
  const bool validPalette =
      palette.is_null() || (palette.is_string() && std::find(palettes.begin(), palettes.end(),
                                                             palette.get_ref<const std::string&>()) != palettes.end());
  if ((mode.is_null() && palette.is_null()) || !validMode || !validPalette) return reply.fail(invalid());
  auto& store = context.workspacePreferences;
  if (!mode.is_null()) preferences::setAppearance(store, mode.get<std::string>());
  if (!palette.is_null()) preferences::setPalette(store, palette.get<std::string>());
  context.owner.applyAppearance(preferences::appearance(store));
  reply.ok();
}

}  // namespace

void addPreferenceMessages(WorkspaceMessageHandlers& handlers) {
  handlers.insert({
      {WorkspaceAction::snippetsRead, readSnippets},
      {WorkspaceAction::snippetsSave, saveSnippets},
      {WorkspaceAction::searchWebRead, readWebSearch},
      {WorkspaceAction::searchWebSave, saveWebSearch},
      {WorkspaceAction::searchScopeChoose, chooseSearchScope},
      {WorkspaceAction::searchScopeRead, readSearchScope},
      {WorkspaceAction::searchScopeSave, saveSearchScope},
      {WorkspaceAction::appearance, saveAppearance},
  });
}

}  // namespace quorvel
