#include "launcher/gio_launcher_opening.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

#include "core/log.h"
#include "core/session_bus.h"
#include "launcher/application_entry.h"
#include "launcher/opening_location.h"

namespace quorvel {
namespace {

using Completion = std::function<void(bool)>;

constexpr const char* fileManagerName = "org.freedesktop.FileManager1";
constexpr const char* fileManagerPath = "/org/freedesktop/FileManager1";

// Launches a desktop entry, with the file when one is given. Spawning is synchronous; the answer is too.
bool launchDesktopEntry(const std::string& entryPath, const std::optional<std::string>& filePath) {
  g_autoptr(GDesktopAppInfo) entry = g_desktop_app_info_new_from_filename(entryPath.c_str());
  if (!entry) {
    logLine("Could not read the desktop entry " + entryPath);
    return false;
  }
  g_autoptr(GFile) file = filePath ? g_file_new_for_path(filePath->c_str()) : nullptr;
  GList* files = file ? g_list_append(nullptr, file) : nullptr;
  g_autoptr(GError) error = nullptr;
  const bool launched = g_app_info_launch(G_APP_INFO(entry), files, nullptr, &error) && !error;
  g_list_free(files);
  if (!launched) logLine(std::string("Could not launch ") + entryPath + ": " + (error ? error->message : "no reason"));
  return launched;
}

void defaultHandlerLaunched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Completion> completion(static_cast<Completion*>(data));
  g_autoptr(GError) error = nullptr;
  const bool launched = g_app_info_launch_default_for_uri_finish(result, &error) && !error;
  if (!launched) logLine(std::string("Could not open a launcher item: ") + (error ? error->message : "no reason"));
  (*completion)(launched);
}

// Opens an address with its default handler; the answer arrives on the main loop.
void launchDefaultHandler(const std::string& location, Completion completion) {
  g_app_info_launch_default_for_uri_async(location.c_str(), nullptr, nullptr, defaultHandlerLaunched,
                                          new Completion(std::move(completion)));
}

// Reveal's fallback: the folder holding the item (the root folder for itself), opened by the folder handler.
void openContainingFolder(const std::string& location, Completion completion) {
  g_autoptr(GFile) file = g_file_new_for_uri(location.c_str());
  g_autoptr(GFile) parent = g_file_get_parent(file);
  g_autofree char* folderAddress = g_file_get_uri(parent ? parent : file);
  launchDefaultHandler(folderAddress, std::move(completion));
}

struct Reveal {
  std::string location;
  Completion completion;
};

void itemsShown(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> reveal(static_cast<Reveal*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply) {
    reveal->completion(true);
    return;
  }
  logLine(std::string("No file manager showed the item, opening its folder: ") + error->message);
  openContainingFolder(reveal->location, std::move(reveal->completion));
}

void sessionBusReady(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> reveal(static_cast<Reveal*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_finish(result, &error);
  if (!bus) {
    logLine(std::string("No session bus to reveal an item, opening its folder: ") + error->message);
    openContainingFolder(reveal->location, std::move(reveal->completion));
    return;
  }
  const char* items[] = {reveal->location.c_str(), nullptr};
  g_dbus_connection_call(bus, fileManagerName, fileManagerPath, fileManagerName, "ShowItems",
                         g_variant_new("(^ass)", items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, itemsShown,
                         reveal.release());
}

}  // namespace

GioLauncherOpening::GioLauncherOpening(Scheduler& scheduler,
                                                   std::optional<std::string> documentApplication)
    : scheduler_(scheduler), documentApplication_(std::move(documentApplication)) {}

void GioLauncherOpening::open(const std::string& location, std::function<void(bool)> completion) {
  const auto path = localPath(location);
  if (!path || (!isDesktopEntryPath(*path) && !documentApplication_)) {
    launchDefaultHandler(location, std::move(completion));
    return;
  }
  const bool launched = isDesktopEntryPath(*path) ? launchDesktopEntry(*path, std::nullopt)
                                                        : launchDesktopEntry(*documentApplication_, path);
  // The answer always comes later, never from inside open().
  scheduler_.post([completion = std::move(completion), launched] { completion(launched); });
}

void GioLauncherOpening::reveal(const std::string& location, std::function<void(bool)> completion) {
  // Without a known bus GIO would first autolaunch one, a wait of seconds, for no file manager.
  if (!sessionBusKnown()) {
    openContainingFolder(location, std::move(completion));
    return;
  }
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, sessionBusReady, new Reveal{location, std::move(completion)});
}

}  // namespace quorvel
