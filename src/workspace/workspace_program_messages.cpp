// What the page asks of the rest of the program: the launcher, the device editor, starting at login.
#include "core/paths.h"
#include "desktop/autostart_entry.h"
#include "workspace/workspace_message_arguments.h"
#include "workspace/workspace_messages.h"

namespace quorvel {
namespace {

using nlohmann::json;

void openSearch(const WorkspaceMessageContext& context, const json&, const PageReply& reply) {
  context.owner.openSearch();
  reply.ok();
}

void showDevices(const WorkspaceMessageContext& context, const json&, const PageReply& reply) {
  context.owner.setDeviceEditorVisible(true);
  reply.ok();
}

void readAutostart(const WorkspaceMessageContext&, const json&, const PageReply& reply) {
  reply.ok({{"startAtLogin", startsAtLogin()}});
}

void saveAutostart(const WorkspaceMessageContext&, const json& value, const PageReply& reply) {
  const auto& on = message_arguments::field(value, "startAtLogin");
  if (!on.is_boolean()) return reply.fail(message_arguments::invalid());
  if (auto error = setStartAtLogin(on.get<bool>(), paths::executablePath())) {
    return reply.fail("Could not change start at login: " + *error);
  }
  reply.ok({{"startAtLogin", on}});
}

}  // namespace

void addProgramMessages(WorkspaceMessageHandlers& handlers) {
  handlers.insert({
      {WorkspaceAction::search, openSearch},
      {WorkspaceAction::devices, showDevices},
      {WorkspaceAction::autostartRead, readAutostart},
      {WorkspaceAction::autostartSave, saveAutostart},
  });
}

}  // namespace quorvel
