#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "assistant/ai_failure.h"
#include "assistant/ai_service.h"
#include "core/paths.h"
#include "core/preferences.h"
#include "core/text.h"
#include "desktop/autostart_entry.h"
#include "workspace/workspace_messages.h"

namespace quorvel {
namespace {

using nlohmann::json;

constexpr std::size_t maximumSnippets = 100;
constexpr std::size_t maximumSnippetIDCharacters = 100;
constexpr std::size_t maximumSnippetTitleUnits = 100;
constexpr std::size_t maximumSnippetTextUnits = 20'000;
constexpr std::size_t maximumSearchFolders = 32;
constexpr std::size_t maximumSearchFolderCharacters = 4'096;
constexpr std::size_t maximumClipboardReadCharacters = 20'000;
constexpr std::size_t maximumClipboardWriteCharacters = 100'000;

const std::string& invalid() {
  static const std::string message = AIFailure::configuration().message();
  return message;
}

bool isOneOf(const json& value, std::initializer_list<std::string_view> allowed) {
  return value.is_string() && std::find(allowed.begin(), allowed.end(), value.get_ref<const std::string&>()) != allowed.end();
}

const json& field(const json& value, const char* key) {
  static const json absent;
  auto found = value.find(key);
  return found == value.end() ? absent : *found;
}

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

json webSearch(const std::string& engine, bool showInstant) {
  return {{"engine", engine}, {"showInstant", showInstant}};
}

}  // namespace

json WorkspaceSettingsMessages::startupState() {
  const auto& settings = owner.aiService().settings();
  return {{"platform", "Linux"},
          {"endpoint", settings.endpoint},
          {"model", settings.model},
          {"mode", preferences::appearance(workspacePreferences)},
          {"palette", owner.selectedPaletteID()},
          {"speech", "system"}};
}

bool WorkspaceSettingsMessages::answer(WorkspaceAction action, const json& value, const PageReply& reply) {
  switch (action) {
    case WorkspaceAction::snippetsRead:
      reply.ok({{"snippets", preferences::snippets(workspacePreferences)}});
      return true;

    case WorkspaceAction::snippetsSave: {
      auto snippets = normalisedSnippets(field(value, "snippets"));
      if (!snippets) {
        reply.fail(invalid());
        return true;
      }
      preferences::setSnippets(workspacePreferences, *snippets);
      reply.ok({{"snippets", *snippets}});
      return true;
    }

    case WorkspaceAction::searchWebRead: {
      auto& web = owner.webPreferences();
      reply.ok({{"webSearch", webSearch(preferences::webSearchEngine(web), preferences::showWebSearch(web))}});
      return true;
    }

    case WorkspaceAction::searchWebSave: {
      const auto& engine = field(value, "engine");
      const auto& showInstant = field(value, "showInstant");
      if (!isOneOf(engine, {"Google", "DuckDuckGo"}) || !showInstant.is_boolean()) {
        reply.fail(invalid());
        return true;
      }
      auto& web = owner.webPreferences();
      preferences::setWebSearchEngine(web, engine.get<std::string>());
      preferences::setShowWebSearch(web, showInstant.get<bool>());
      reply.ok({{"webSearch", webSearch(engine.get<std::string>(), showInstant.get<bool>())}});
      return true;
    }

    case WorkspaceAction::searchScopeChoose:
      owner.chooseFolders([reply](std::optional<std::vector<std::string>> folders) {
        if (folders) reply.ok({{"cancelled", false}, {"folders", *folders}});
        else reply.ok({{"cancelled", true}, {"folders", json::array()}});
      });
      return true;

    case WorkspaceAction::searchScopeRead:
      reply.ok({{"folders", preferences::searchFolders(workspacePreferences)}});
      return true;

    case WorkspaceAction::searchScopeSave: {
      auto folders = distinctSearchFolders(field(value, "folders"));
      if (!folders) {
        reply.fail(invalid());
        return true;
      }
      preferences::setSearchFolders(workspacePreferences, *folders);
      owner.stopFileSearch();
      reply.ok({{"folders", *folders}});
      return true;
    }

    case WorkspaceAction::search:
      owner.openSearch();
      reply.ok();
      return true;

    case WorkspaceAction::devices:
      owner.setDeviceEditorVisible(true);
      reply.ok();
      return true;

    case WorkspaceAction::clipboardRead: {
      std::string clipboard = owner.clipboardText();
      if (text::characterCount(clipboard) > maximumClipboardReadCharacters) {
        reply.fail(AIFailure::tooLong().message());
      } else {
        reply.ok({{"text", std::move(clipboard)}});
      }
      return true;
    }

    case WorkspaceAction::clipboardWrite: {
      const auto& clipboard = field(value, "text");
      if (!clipboard.is_string() ||
          text::characterCount(clipboard.get_ref<const std::string&>()) > maximumClipboardWriteCharacters) {
        reply.fail(AIFailure::tooLong().message());
        return true;
      }
      owner.setClipboardText(clipboard.get<std::string>());
      reply.ok();
      return true;
    }

    case WorkspaceAction::appearance: {
      const auto& mode = field(value, "mode");
      const auto& palette = field(value, "palette");
      auto palettes = mode.is_string() && palette.is_string() ? owner.paletteIDs() : std::vector<std::string>{};
      if (!isOneOf(mode, {"system", "light", "dark"}) || !palette.is_string() ||
          std::find(palettes.begin(), palettes.end(), palette.get_ref<const std::string&>()) == palettes.end()) {
        reply.fail(invalid());
        return true;
      }
      preferences::setAppearance(workspacePreferences, mode.get<std::string>());
      preferences::setPalette(workspacePreferences, palette.get<std::string>());
      owner.applyAppearance(mode.get<std::string>());
      reply.ok();
      return true;
    }

    case WorkspaceAction::configSave: {
      const auto& endpoint = field(value, "endpoint");
      const auto& model = field(value, "model");
      const auto& token = field(value, "token");
      if (requestPending || !endpoint.is_string() || !model.is_string() || !token.is_string()) {
        reply.fail(invalid());
        return true;
      }
      auto& service = owner.aiService();
      const auto& key = token.get_ref<const std::string&>();
      // A stored key never follows the settings to another service address.
      const auto& current = service.settings().endpoint;
      if (key.empty() && !current.empty() && endpoint.get_ref<const std::string&>() != current) {
        reply.fail(invalid());
        return true;
      }
      try {
        service.save(AISettings{endpoint.get<std::string>(), model.get<std::string>()},
                     key.empty() ? std::nullopt : std::optional<std::string>(key));
      } catch (const AIFailure& failure) {
        reply.fail(failure.message());
        return true;
      } catch (const SettingsFileError& failure) {
        reply.fail(failure.what());
        return true;
      }
      reply.ok();
      return true;
    }

    case WorkspaceAction::configRemoveKey:
      if (requestPending) {
        reply.fail(invalid());
        return true;
      }
      try {
        owner.aiService().removeKey();
      } catch (const AIFailure& failure) {
        reply.fail(failure.message());
        return true;
      }
      reply.ok();
      return true;

    case WorkspaceAction::autostartRead:
      reply.ok({{"startAtLogin", startsAtLogin()}});
      return true;

    case WorkspaceAction::autostartSave: {
      const auto& on = field(value, "startAtLogin");
      if (!on.is_boolean()) {
        reply.fail(invalid());
        return true;
      }
      if (auto error = setStartAtLogin(on.get<bool>(), paths::executablePath())) {
        reply.fail("Could not change start at login: " + *error);
        return true;
      }
      reply.ok({{"startAtLogin", on}});
      return true;
    }

    default:
      return false;
  }
}

}  // namespace quorvel
