#pragma once

#include <nlohmann/json.hpp>

#include "bridge/page_reply.h"
#include "core/preference_store.h"
#include "workspace/workspace_actions.h"
#include "workspace/workspace_owner.h"

namespace quorvel {

// The synchronous settings, search and clipboard messages: the ones that touch no bridge state.
struct WorkspaceSettingsMessages {
  WorkspaceOwner& owner;
  PreferenceStore& workspacePreferences;
  bool requestPending;

  // Answers the action and returns true, or returns false when it is not one of these messages.
  bool answer(WorkspaceAction action, const nlohmann::json& value, const PageReply& reply);

  // The "state" of the "bootstrap" reply.
  nlohmann::json startupState();
  // The start-up state with the launcher's web search and search folders: what a "settings" event
  // carries.
  nlohmann::json currentSettings();
};

// The clipboard history's messages: read, copy back, pin, remove, clear and its settings.
struct WorkspaceClipboardMessages {
  WorkspaceOwner& owner;
  PreferenceStore& workspacePreferences;

  // Answers the action and returns true, or returns false when it is not one of these messages.
  bool answer(WorkspaceAction action, const nlohmann::json& value, const PageReply& reply);
};

}  // namespace quorvel
