// What the page asks of the rest of the program and the desktop: the launcher, the device editor, links
// in answers, starting at login.
#include <glib.h>

#include "core/paths.h"
#include "desktop/autostart_entry.h"
#include "workspace/workspace_message_arguments.h"
#include "workspace/workspace_messages.h"

namespace quorvel {
namespace {

using nlohmann::json;

constexpr char linkRefused[] = "Only web and mail links open from here.";
constexpr char linkNotOpened[] = "No application could open this link.";

// Links in answers open outside the program: web and mail addresses only, never a file or a program's
// own scheme that a remote answer could name.
bool openableLink(const json& address) {
  if (!address.is_string()) return false;
  g_autoptr(GUri) uri = g_uri_parse(address.get_ref<const std::string&>().c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  const std::string scheme = g_uri_get_scheme(uri);
  if (scheme == "mailto") return g_uri_get_path(uri)[0] != '\0';
  const char* host = g_uri_get_host(uri);
  return (scheme == "http" || scheme == "https") && host && host[0] != '\0';
}

void openSearch(const WorkspaceMessageContext& context, const json&, const PageReply& reply) {
  context.owner.openSearch();
  reply.ok();
}

void showDevices(const WorkspaceMessageContext& context, const json&, const PageReply& reply) {
  context.owner.setDeviceEditorVisible(true);
  reply.ok();
}

void openLink(const WorkspaceMessageContext& context, const json& value, const PageReply& reply) {
  const auto& address = message_arguments::field(value, "url");
  if (!openableLink(address)) return reply.fail(linkRefused);
  context.owner.openLink(address.get<std::string>(), [reply](bool opened) {
    if (opened) reply.ok();
    else reply.fail(linkNotOpened);
  });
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
      {WorkspaceAction::linkOpen, openLink},
      {WorkspaceAction::autostartRead, readAutostart},
      {WorkspaceAction::autostartSave, saveAutostart},
  });
}

}  // namespace quorvel
