#include "workspace/workspace_messages.h"

#include "assistant/ai_service.h"
#include "core/preferences.h"

namespace quorvel {

WorkspaceMessageHandler workspaceMessageHandler(WorkspaceAction action) {
  static const WorkspaceMessageHandlers handlers = [] {
    WorkspaceMessageHandlers all;
    addPreferenceMessages(all);
    addClipboardMessages(all);
    addAIServiceMessages(all);
    addProgramMessages(all);
    return all;
  }();
  auto found = handlers.find(action);
  return found == handlers.end() ? nullptr : found->second;
}

nlohmann::json workspaceStartupState(const WorkspaceMessageContext& context) {
  const auto& settings = context.ai.settings();
  return {{"platform", "Linux"},
          {"endpoint", settings.endpoint},
          {"model", settings.model},
          {"mode", preferences::appearance(context.workspacePreferences)},
          {"palette", context.owner.selectedPaletteID()},
          {"speech", "system"}};
}

nlohmann::json workspaceCurrentSettings(const WorkspaceMessageContext& context) {
  auto state = workspaceStartupState(context);
  state["webSearch"] = webSearchState(context.owner.webPreferences());
  state["folders"] = preferences::searchFolders(context.workspacePreferences);
  return state;
}

nlohmann::json webSearchState(PreferenceStore& webPreferences) {
  return {{"engine", preferences::webSearchEngine(webPreferences)},
          {"showInstant", preferences::showWebSearch(webPreferences)}};
}

}  // namespace quorvel
