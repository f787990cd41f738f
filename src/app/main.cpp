#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/query_entry.h"
#include "core/build_config.h"

namespace {

struct Launch {
  std::vector<std::string> arguments;
  std::shared_ptr<quorvel::AppDelegate> delegate;
  bool launched = false;
};

void onStartup(GApplication* application, gpointer data) {
  auto* launch = static_cast<Launch*>(data);
  launch->delegate = std::make_shared<quorvel::AppDelegate>(GTK_APPLICATION(application), launch->arguments);
  // An accessory program: it stays alive with no window open and ends only through Quit.
  g_application_hold(application);
}

void onActivate(GApplication*, gpointer data) {
  auto* launch = static_cast<Launch*>(data);
  if (!launch->delegate) return;
  if (launch->launched) {
    launch->delegate->applicationShouldHandleReopen();
    return;
  }
  launch->launched = true;
  launch->delegate->applicationDidFinishLaunching();
}

void onShutdown(GApplication*, gpointer data) {
  auto* launch = static_cast<Launch*>(data);
  if (launch->delegate) launch->delegate->applicationWillTerminate();
  launch->delegate.reset();
}

void onToggle(GSimpleAction*, GVariant*, gpointer data) {
  auto* launch = static_cast<Launch*>(data);
  if (launch->delegate && launch->launched) launch->delegate->toggleLauncher();
}

// `quorvel --toggle` hands the toggle to the running instance, for desktops where the global grab is
// impossible; true when an instance took it.
bool toggleRunningInstance() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  std::string path = "/" + std::string(quorvel::build::appIdentifier);
  std::replace(path.begin(), path.end(), '.', '/');
  GVariant* reply = g_dbus_connection_call_sync(
      bus, quorvel::build::appIdentifier, path.c_str(), "org.gtk.Actions", "Activate",
      g_variant_new_parsed("('toggle', @av [], @a{sv} {})"), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 10000,
      nullptr, nullptr);
  g_object_unref(bus);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

std::string argumentAfter(const std::vector<std::string>& arguments, std::size_t index) {
  return index + 1 < arguments.size() ? arguments[index + 1] : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  Launch launch{std::vector<std::string>(argv, argv + argc), nullptr, false};
  for (std::size_t i = 1; i < launch.arguments.size(); ++i) {
    const std::string& argument = launch.arguments[i];
    if (argument == "--query") return quorvel::runQuery(argumentAfter(launch.arguments, i), std::cout);
    if (argument.starts_with("--query=")) return quorvel::runQuery(argument.substr(8), std::cout);
    // Without a running instance the program starts, which shows the launcher too.
    if (argument == "--toggle" && toggleRunningInstance()) return 0;
  }

  GtkApplication* application = gtk_application_new(quorvel::build::appIdentifier, G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(application, "startup", G_CALLBACK(onStartup), &launch);
  g_signal_connect(application, "activate", G_CALLBACK(onActivate), &launch);
  g_signal_connect(application, "shutdown", G_CALLBACK(onShutdown), &launch);
  GSimpleAction* toggle = g_simple_action_new("toggle", nullptr);
  g_signal_connect(toggle, "activate", G_CALLBACK(onToggle), &launch);
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(toggle));
  g_object_unref(toggle);
  // The switches are ours, not GApplication's: it only sees the program name.
  int status = g_application_run(G_APPLICATION(application), 1, argv);
  g_object_unref(application);
  return status;
}
