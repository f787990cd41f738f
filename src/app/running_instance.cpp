#include "app/running_instance.h"

#include <gio/gio.h>

#include <algorithm>

#include "core/log.h"
#include "core/session_bus.h"

namespace quorvel {
namespace {

// The object path GApplication exports its actions at: the identifier with '.' as '/' and '-' as '_'.
std::string objectPath(const std::string& applicationID) {
  std::string path = "/" + applicationID;
  std::ranges::replace(path, '.', '/');
  std::ranges::replace(path, '-', '_');
  return path;
}

// The action's parameter list: none, or the one parameter boxed as a variant.
GVariant* parameters(GVariant* parameter) {
  GVariant* boxed = parameter ? g_variant_new_variant(parameter) : nullptr;
  return g_variant_new_array(G_VARIANT_TYPE_VARIANT, &boxed, boxed ? 1 : 0);
}

}  // namespace

bool activateInRunningInstance(const std::string& applicationID, const std::string& action, GVariant* parameter) {
  g_autoptr(GVariant) held = parameter ? g_variant_ref_sink(parameter) : nullptr;
  if (!sessionBusKnown()) return false;
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) return false;
  // Not auto-started: with no instance the caller starts the program itself, with its own options.
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, applicationID.c_str(), objectPath(applicationID).c_str(), "org.gtk.Actions", "Activate",
      g_variant_new("(s@av@a{sv})", action.c_str(), parameters(held),
                    g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
      -1, nullptr, &error);
  if (!reply && !g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) &&
      !g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER))
    logLine(std::string("The running instance did not take the action: ") + error->message);
  return reply != nullptr;
}

}  // namespace quorvel
