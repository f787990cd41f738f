#pragma once

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "bridge/page_reply.h"
#include "core/preference_store.h"
#include "workspace/workspace_actions.h"
#include "workspace/workspace_owner.h"

namespace quorvel {

class AIService;

// What the handler of a synchronous message may use: none of them touches the bridge's own state.
struct WorkspaceMessageContext {
  WorkspaceOwner& owner;
  AIService& ai;
  PreferenceStore& workspacePreferences;
  bool requestPending;
};

// Answers one message exactly once.
using WorkspaceMessageHandler = void (*)(const WorkspaceMessageContext& context, const nlohmann::json& value,
                                         const PageReply& reply);
using WorkspaceMessageHandlers = std::unordered_map<WorkspaceAction, WorkspaceMessageHandler>;

// Each area adds the handlers of its actions.
void addPreferenceMessages(WorkspaceMessageHandlers& handlers);
void addClipboardMessages(WorkspaceMessageHandlers& handlers);
void addAIServiceMessages(WorkspaceMessageHandlers& handlers);
void addProgramMessages(WorkspaceMessageHandlers& handlers);

// The handler of a synchronous action; null for the ones the bridge answers itself.
WorkspaceMessageHandler workspaceMessageHandler(WorkspaceAction action);

// The "state" of the "bootstrap" reply.
nlohmann::json workspaceStartupState(const WorkspaceMessageContext& context);
// The start-up state with the launcher's web search and search folders: what a "settings" event carries.
nlohmann::json workspaceCurrentSettings(const WorkspaceMessageContext& context);
// {"engine", "showInstant"}: the launcher's web row as stored.
nlohmann::json webSearchState(PreferenceStore& webPreferences);

}  // namespace quorvel
