// quorvel-portal-screenshot FILE: asks the desktop portal for an interactive screenshot and copies
// it to FILE. Exits 0 with FILE written, 1 when the user cancelled, 2 on anything else. SIGTERM
// closes the open request, so the portal's dialog goes away with us.
#include <gio/gio.h>
#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "assistant/portal_screenshot_file.h"
#include "assistant/region_capture.h"

namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* requestInterface = "org.freedesktop.portal.Request";

constexpr int captured = 0;
constexpr int dismissed = 1;
constexpr int failed = 2;

// Borrows the connection and the loop main owns.
struct Request {
  GDBusConnection* connection = nullptr;
  GMainLoop* loop = nullptr;
  std::string target;
  std::string handle;
  guint subscription = 0;
  int exitStatus = failed;
};

void complain(const std::string& reason) { std::fprintf(stderr, "quorvel-portal-screenshot: %s\n", reason.c_str()); }

int takeScreenshot(Request& request, GVariant* results) {
  const gchar* uri = nullptr;
  if (!g_variant_lookup(results, "uri", "&s", &uri)) {
    complain("the portal's answer has no uri");
    return failed;
  }
  const auto path = quorvel::portal_screenshot::localPath(uri);
  if (!path) {
    complain(std::string("not a local file URI: ") + uri);
    return failed;
  }
  if (auto reason = quorvel::portal_screenshot::copy(*path, request.target, quorvel::RegionCapture::maximumFileBytes)) {
    complain(*reason);
    return failed;
  }
  return captured;
}

void responded(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer data) {
  auto& request = *static_cast<Request*>(data);
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
  guint32 response = 0;
  g_autoptr(GVariant) results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &response, &results);
  if (response == 0) {
    request.exitStatus = takeScreenshot(request, results);
  } else {
    request.exitStatus = response == 1 ? dismissed : failed;
  }
  g_main_loop_quit(request.loop);
}

void listen(Request& request, const std::string& handle) {
  if (request.subscription) g_dbus_connection_signal_unsubscribe(request.connection, request.subscription);
  request.handle = handle;
  request.subscription =
      g_dbus_connection_signal_subscribe(request.connection, portalName, requestInterface, "Response", handle.c_str(),
                                         nullptr, G_DBUS_SIGNAL_FLAGS_NONE, responded, &request, nullptr);
}

gboolean terminated(gpointer data) {
  auto& request = *static_cast<Request*>(data);
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(request.connection, portalName, request.handle.c_str(),
                                                          requestInterface, "Close", nullptr, nullptr,
                                                          G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  request.exitStatus = failed;
  g_main_loop_quit(request.loop);
  return G_SOURCE_REMOVE;
}

// The request object's path the portal derives from our bus name and token; listening there before
// calling leaves no window for a missed Response.
std::string expectedHandle(GDBusConnection* connection, const std::string& token) {
  std::string sender = g_dbus_connection_get_unique_name(connection);
  if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(portalPath) + "/request/" + sender + "/" + token;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    complain("usage: quorvel-portal-screenshot FILE");
    return failed;
  }
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!connection) {
    complain(std::string("no session bus: ") + error->message);
    return failed;
  }
  g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
  Request request;
  request.target = argv[1];
  request.connection = connection;
  request.loop = loop;

  const std::string token = "quorvel" + std::to_string(g_random_int());
  listen(request, expectedHandle(request.connection, token));
  g_unix_signal_add(SIGTERM, terminated, &request);
  g_unix_signal_add(SIGINT, terminated, &request);

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(TRUE));
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      request.connection, portalName, portalPath, "org.freedesktop.portal.Screenshot", "Screenshot",
      g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, 30'000, nullptr, &error);
  if (!reply) {
    complain(std::string("the screenshot portal refused: ") + error->message);
  } else {
    const gchar* handle = nullptr;
    g_variant_get(reply, "(&o)", &handle);
    // Portals older than handle_token choose their own path.
    if (request.handle != handle) listen(request, handle);
    g_main_loop_run(loop);
  }

  if (request.subscription) g_dbus_connection_signal_unsubscribe(connection, request.subscription);
  return request.exitStatus;
}
